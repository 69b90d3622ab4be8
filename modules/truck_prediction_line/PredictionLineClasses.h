#pragma once

/// Registers the prediction line's component classes by name.
void RegisterPredictionLineClasses();
