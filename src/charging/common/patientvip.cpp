/*
 * Reads a patient's VIP mark with one bound query, keeping "no row" apart from "not a VIP".
 */
#include "charging/common/patientvip.h"

namespace lab {

std::optional<bool> isVIP(db::Connection& c, const QString& idNum)
{
    const db::Recordset rs =
        c.query(QStringLiteral("SELECT VIP FROM PATIENT_DATA..tbPatient2 WHERE IdNum = ?"), {idNum});
    if (rs.isEmpty())
        return std::nullopt;
    return rs.first().flag(QStringLiteral("VIP"));
}

} // namespace lab
