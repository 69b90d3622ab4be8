#pragma once

/// Registers the runtime's component classes by name, so templates and catalogue items can name them.
void RegisterRuntimeClasses();
