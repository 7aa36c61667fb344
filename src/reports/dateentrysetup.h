#pragma once

namespace lab {

// The set-ups of the report-parameter dialog frmDateEntry: the controls a
// caller changes before the show, by name.
enum class DateEntrySetup {
    DateRange,              // the defaults
    DateRangeWithSection,   // lblSection and cboSection shown
    DateRangeWithDivision,  // lblDiv and cboDiv shown (OK does not read cboDiv)
    EndDateLocked,          // dtEnd disabled at the server's date
    YearAndDivision,        // fraYear instead of fraNoTime
    YearOnly,               // as YearAndDivision, without the division list
    YearAndSemester,        // as YearAndDivision, the semester list in place of the division's
    DateAndTimeRange,       // fraWithTime instead of fraNoTime
    WardingPeriod,          // frmWarding instead of fraNoTime
};

} // namespace lab
