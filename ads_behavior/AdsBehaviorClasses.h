#pragma once

/// Registers the ads and analytics classes by name, so scenes and module templates can name them.
void RegisterAdsBehaviorClasses();
