#pragma once

/// Registers the boot loader's class ("Kestrel.Loader").
void RegisterBootClasses();
