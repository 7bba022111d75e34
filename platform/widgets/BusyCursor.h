#pragma once

namespace BusyCursor
{
// The busy cursor over the whole program while `waiting`; the cursor before it once the wait ends.
void show(bool waiting);
} // namespace BusyCursor
