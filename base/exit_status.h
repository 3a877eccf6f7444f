// The exit statuses of the program, one meaning each.
#ifndef SCENGEN_BASE_EXIT_STATUS_H_
#define SCENGEN_BASE_EXIT_STATUS_H_

constexpr int kExitSuccess = 0;
constexpr int kExitUsageOrFile = 1;    // a usage error, or a file that could not be read, written or deleted
constexpr int kExitHeaderError = 2;    // header error 1250 or 1251: no binary file written
constexpr int kExitFaultRecorded = 3;  // a fault recorded: the files written from what was compiled

#endif  // SCENGEN_BASE_EXIT_STATUS_H_
