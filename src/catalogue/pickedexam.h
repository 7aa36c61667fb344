#pragma once

#include <QString>

namespace lab {

// What the older exam and specimen picker hands back to the window that
// opened it. The picker resets it when it opens, so that a picker closed
// without a pick never hands back an earlier one.
struct PickedExamReceiver {
    bool Cancelled = false;
    QString GetExam;
    QString GetExamCode;
    QString GetSpecimen;
    QString GetSpecimenID;
};

} // namespace lab
