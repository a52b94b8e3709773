#pragma once
// Damaged files of the data set: the readers go on as if the file were not
// there, but a user or modder must learn which file is broken. Each path is
// said once per process, on standard error and in the footprint log.

// path: as the reader names the file; what: a short reason ("not a model
// file", "cut short"). Safe from any thread.
void ReportDamagedFile(const char* path, const char* what);
