#pragma once

// The cores this process may run on (fewer under taskset), and those of the machine.
int UsableCores();
int MachineCores();
