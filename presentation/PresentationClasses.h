#pragma once

/// Registers the presentation services' components by name.
void RegisterPresentationClasses();
