#pragma once
// The conditions of a list's filter boxes, built from typed values
// so that no typed text changes the filter's form: a number box compares
// with a whole number, a date box counts only with a complete valid date, a
// text box is one quoted literal.

#include <QString>
#include <QStringList>

namespace core {

// field = the whole number typed; "" for an empty box or "*"; a condition
// that matches nothing when the text is no whole number.
QString WholeNumberCondition(const QString& field, const QString& typed);
// field op #dd/mm/yyyy# for a complete valid date (day/month/year, as the
// date boxes show it); "" otherwise. A "<=" takes the whole of that day
// (UpToDayCondition).
QString DateCondition(const QString& field, const QString& op, const QString& typed);
// field like 'text*' (apostrophes doubled): the field begins with the text;
// "" for an empty box or "*".
QString PrefixCondition(const QString& field, const QString& typed);
// field = 'text' (apostrophes doubled); "" for an empty box or "*".
QString TextCondition(const QString& field, const QString& typed);
// The non-empty conditions joined with " and ".
QString JoinConditions(const QStringList& conditions);

}  // namespace core
