#pragma once

class MemTable;

// The register's dates in the result list's table (dfrom, dto) become the days in Minsk they stand for,
// written "yyyy-MM-dd", before the list is filled from it; a text that is no date stays as it is.
void showMinskDays(MemTable& table);
