// The one command of vitanor-db that works through the data layer rather than the engine alone.
#pragma once

#include <string>
#include <vector>

// Imports the BLS 4.0 data spreadsheet arg[0] into the program directory arg[1]; exit status.
int importBls(const std::vector<std::string>& arg);
