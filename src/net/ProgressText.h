#pragma once
#include <QString>
#include <cstdint>

// "# GB", "# MB", "# KB" or "# bytes", with strict boundaries at 1024, 1048576 and 1073741824;
// the number is rounded half away from zero and zero gives no digits at all (" bytes").
QString FormatByteSize(int32_t n);

// The percentage of a bar, truncated: 100 / maximum first, then times the position, in extended
// precision (position 2 of 3 gives 66).
int ProgressPercent(int maximum, int position);

// The text over the progress bar: "0%", "100%", or "37% [ 2 MB / 6 MB ]". A total below zero means the
// server announced no length; the bracket then says "?".
QString ProgressText(int maximum, int position, int32_t done, int64_t total);
