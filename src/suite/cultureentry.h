#pragma once

// The culture part of the result entry: for a line of a culture exam, the six
// report texts (each offered from the exam's texts of that part, or typed),
// the organism isolated and the reading of each antibiotic.

#include "platform/db/connection.h"

#include <QGroupBox>
#include <QList>

class QComboBox;
class QTableWidget;

namespace lab::suite {

class CultureEntry : public QGroupBox {
    Q_OBJECT
public:
    // The culture part of that line, or null when the line is not of a
    // culture exam or cannot be read.
    static CultureEntry* forLine(db::ConnectionPtr c, const QString& requestNum, QWidget* parent);

    // The six texts in the order of the report parts (cboSpecimen,
    // cboPreliminaryReport, cboFinalReport, cboSite, cboColonyCount,
    // cboRemarks).
    QList<QComboBox*> cboParts;
    QComboBox* cboOrganism = nullptr;    // the bacteria, by name; the code rides along
    QTableWidget* grdAntibiotics = nullptr;  // antibiotic, reading (S, I or R)

    // Whether the screen differs from what was stored.
    bool changed() const { return values() != m_saved; }
    // Writes the culture inside the caller's transaction; a refusal throws
    // DbError (the caller rolls back, then says why). Once the caller has
    // committed, stored() takes what was written as what is stored.
    void store(const QString& employee);
    void stored() { m_saved = m_storing; }

private:
    CultureEntry(db::ConnectionPtr c, const QString& requestNum, const QString& examId, QWidget* parent);
    QVariantList values() const;

    db::ConnectionPtr m_c;
    QString m_requestNum;
    QVariantList m_saved;
    QVariantList m_storing;  // what store() last wrote
};

// The culture part inside a result entry window, if it has one (null when
// not), and whether it holds unsaved changes.
CultureEntry* cultureIn(QWidget* window);
bool cultureChangedIn(const QWidget* window);

} // namespace lab::suite
