#pragma once

// Credit memos without widgets: the charged items of an admission's charge
// slips, the money of a memo line and the save and print of a memo.

#include "databases/creditrules.h"
#include "platform/core/money.h"
#include "platform/db/connection.h"

#include <QList>
#include <QString>
#include <QVariantList>

namespace lab::corrections {

// One charged item of a charge slip, as the memo lists it.
struct ChargedItem {
    QString chargeSlip;
    QString code;
    QString description;
    QString revenueId;           // "LB", or "MD" for a reader's fee
    qint64 quantity = 0;         // charged
    Money amount;                // charged, for the whole quantity
    qint64 creditedQuantity = 0; // by earlier memos
    Money creditedAmount;
    bool found = false;
    // Its charged lines in the order billed: a memo of part of it is taken
    // from them in that order, each line at its own price.
    QList<databases::CreditableLine> lines = {};
};

// The item of a slip (clsChargeProperties.GetDetailsProp); found is false
// when the slip does not charge it.
ChargedItem chargedItem(db::Connection& c, const QString& chargeSlip, const QString& code);
// Every charged item of a slip, in the order charged.
QList<ChargedItem> chargedItems(db::Connection& c, const QString& chargeSlip);
bool isValidChargeSlip(db::Connection& c, const QString& chargeSlip, const QString& admission);

// A memo line: an item and the whole quantity to credit of it.
struct CreditLine {
    ChargedItem item;
    qint64 quantity = 1;
    Money price() const;   // the unit price, to the cent
    Money credit() const;  // what the line credits (spread over the item's lines)
    bool quantityValid() const;
};

// Saves the lines in one transaction; each is checked again against the
// stored charges, and nothing is written when one fails. Empty answer:
// saved; else the message.
QString saveCreditMemo(db::Connection& c, const QString& admission, const QString& employee, const QList<CreditLine>& lines);

// Replaces the user's memo form rows by the lines (one transaction).
void writeCreditMemoRows(db::Connection& c, const QString& employee, const QList<CreditLine>& lines);

// The sixteen values of the credit memo form.
struct CreditMemoPatient {
    QString name, company, hospNum, room, doctor, age, sex, admission;
};
QVariantList creditMemoFormParameters(const QString& employeeName, const QString& employeeCode, const QString& hospitalAddress,
                                      const QString& hospitalTin, const CreditMemoPatient& patient);

} // namespace lab::corrections
