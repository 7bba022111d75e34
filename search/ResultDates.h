#pragma once

class ListView;

// The register's dates in the result list (Text5, Text6) as the days in Minsk they stand for, written
// "yyyy-MM-dd"; a text that is no date stays as it is.
void showMinskDays(ListView& list);
