#pragma once
/// Registers the gameplay camera's classes with the class registry (idempotent).
void RegisterCameraControlClasses();
