#pragma once

/// Registers the finish-area progress components by name.
void RegisterEndPointProgressClasses();
