// A wider tier's writer of a line, by what the line holds: each kind of line that the tier writes
// goes to its own put_values<kind>(w, values, count), which the tier defines before it includes
// this; lines with negative values, and lines without blanks (the total's), are left to the
// baseline. Included into the tier's namespace, inside its target region (TIER/tier.cpp).
#pragma once

bool write_line(writer& w, const std::int64_t* values, std::int64_t count, bool blanks, line_values kind)
{
    switch (blanks ? kind : line_values::any) {
    case line_values::below_2_26:
        return put_values<line_values::below_2_26>(w, values, count);
    case line_values::below_2_53:
        return put_values<line_values::below_2_53>(w, values, count);
    case line_values::non_negative:
        return put_values<line_values::non_negative>(w, values, count);
    default:
        return casegen::put_line(w, values, count, blanks, kind);
    }
}
