#pragma once

#include "platform/core/money.h"

#include <QDateTime>
#include <QList>
#include <QStringList>
#include <QVariant>

namespace lab::db {

class Recordset;

// One row of a recordset. Fields are looked up by name without regard to
// letter case (PostgreSQL answers lower-case names). A NULL read as text is
// the empty text, as a number 0, as a flag false, as a date an invalid date.
class Row {
public:
    Row(const Recordset* rs, int index) : m_rs(rs), m_index(index) {}

    QVariant value(const QString& field) const;
    QVariant value(int column) const;
    bool isNull(const QString& field) const;

    QString text(const QString& field) const;
    QString text(int column) const;
    qint64 integer(const QString& field) const;
    double number(const QString& field) const;
    Money money(const QString& field) const;
    QDateTime dateTime(const QString& field) const;
    QDate date(const QString& field) const;
    // True for a non-zero number and for the texts "1", "true", "y", "yes".
    bool flag(const QString& field) const;

    int index() const { return m_index; }

private:
    const Recordset* m_rs;
    int m_index;
};

// The rows a statement or a procedure answered, read whole (the module works
// with client-side recordsets only).
class Recordset {
public:
    Recordset() = default;
    explicit Recordset(QStringList columns, QList<QVariantList> rows = {});

    int rowCount() const { return int(m_rows.size()); }
    bool isEmpty() const { return m_rows.isEmpty(); }
    int columnCount() const { return int(m_columns.size()); }
    const QStringList& columns() const { return m_columns; }
    QString columnName(int i) const { return m_columns.value(i); }
    // -1 when there is no such column.
    int columnIndex(const QString& name) const;
    bool hasColumn(const QString& name) const { return columnIndex(name) >= 0; }

    Row row(int i) const;
    // The first row; throws DbError when there is none.
    Row first() const { return row(0); }
    const QVariantList& rawRow(int i) const { return m_rows.at(i); }

    void appendRow(const QVariantList& values);

    class const_iterator {
    public:
        const_iterator(const Recordset* rs, int i) : m_rs(rs), m_i(i) {}
        Row operator*() const { return Row(m_rs, m_i); }
        const_iterator& operator++() { ++m_i; return *this; }
        bool operator!=(const const_iterator& o) const { return m_i != o.m_i; }
        bool operator==(const const_iterator& o) const { return m_i == o.m_i; }
    private:
        const Recordset* m_rs;
        int m_i;
    };
    const_iterator begin() const { return const_iterator(this, 0); }
    const_iterator end() const { return const_iterator(this, rowCount()); }

    // Column index for a field name; throws DbError for an unknown name.
    int requireColumn(const QString& name) const;

private:
    QStringList m_columns;
    QList<QVariantList> m_rows;
};

// Conversions shared by rows and by code that holds single values.
QString variantToText(const QVariant& v);
QDateTime variantToDateTime(const QVariant& v);
bool variantToFlag(const QVariant& v);

} // namespace lab::db
