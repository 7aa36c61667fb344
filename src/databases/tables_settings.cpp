// Tables of the module settings: the mark-up options that the mark-up engine
// reads, the descriptive mark-up rows of the settings window, the list of the
// laboratory's numbered rights and the interfaced analysers.
#include "databases/databases.h"

namespace lab::databases {

using namespace lab::db;

void addSettingsTables(QList<Table>& t)
{
    // One record: rate and operator of each mark-up as the settings window
    // saved them (texts), the beyond-regular-hours window as "hh:mm:ss AM"
    // texts, and the four exceptions from the mark-up limit ("1"/"0").
    t << Table{QStringLiteral("LABORATORY"), QStringLiteral("tbLabMarkUpOptions"),
               {text(QStringLiteral("HolidayRate")), text(QStringLiteral("HolidayOperator")),
                text(QStringLiteral("StatRate")), text(QStringLiteral("StatOperator")),
                text(QStringLiteral("ERRate")), text(QStringLiteral("EROperator")),
                text(QStringLiteral("MarkUpLimitRate")), text(QStringLiteral("MarkUpLimitOperator")),
                text(QStringLiteral("BeyondRegHrsRate")), text(QStringLiteral("BeyondRegHrsOperator")),
                text(QStringLiteral("BRHStartTime")), text(QStringLiteral("BRHEndTime")),
                text(QStringLiteral("ExStat"), QStringLiteral("'0'")), text(QStringLiteral("ExBeyond"), QStringLiteral("'0'")),
                text(QStringLiteral("ExER"), QStringLiteral("'0'")), text(QStringLiteral("ExHoliday"), QStringLiteral("'0'"))},
               {}, {}};

    // The named mark-ups the settings window lists, in RowNo order.
    t << Table{QStringLiteral("LABORATORY"), QStringLiteral("tbLabMarkUps"),
               {integer(QStringLiteral("RowNo")), text(QStringLiteral("MarkUpName")), text(QStringLiteral("Rate")),
                text(QStringLiteral("Operator")), text(QStringLiteral("TimeEnabled"), QStringLiteral("'0'")),
                datetime(QStringLiteral("startTime")), datetime(QStringLiteral("EndTime"))},
               {QStringLiteral("RowNo")}, {}};

    // The laboratory's numbered rights, in the order the rights window lists them.
    t << Table{QStringLiteral("LABORATORY"), QStringLiteral("tbLabRights"),
               {integer(QStringLiteral("Code")), text(QStringLiteral("Rights")), integer(QStringLiteral("SortOrder"), QStringLiteral("0"))},
               {QStringLiteral("Code")}, {}};

    // The interfaced analysers of each laboratory section.
    t << Table{QStringLiteral("LABORATORY"), QStringLiteral("tbLabMachine"),
               {text(QStringLiteral("Code")), text(QStringLiteral("Description")), text(QStringLiteral("Classification")),
                text(QStringLiteral("SectionID")), text(QStringLiteral("Active"), QStringLiteral("'1'"))},
               {QStringLiteral("Code")}, {Index{{QStringLiteral("SectionID")}}, Index{{QStringLiteral("Description")}}}};
}

} // namespace lab::databases
