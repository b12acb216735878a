#pragma once
// The per-partner options of OpzioniClientiSpeciali (one row per partner
// firm, keyed by the partner key in Nominativo), read one column at a time by
// a kind number:
//   1 Attivo (flag)             2 CodiceConcessionario (text)
//   3 NumeroTracciato (number)  4 NomeFileImportazione (text)
//   5 NomeFileEsportazione      6 Tag1 (flag)       7 Tag2 (text)
//   8 Tag3 (number)             9 Tag4 (text)      10 Tag5 (text)
//  11 Cliente_id (number)
// The query is the data module's TableOpzioniClientiSpeciali. A lookup
// filters it on the partner only when its current row is another partner's,
// and leaves the filter there, so the next lookup of the same partner reads
// the row at once. A partner without a row, or a kind that does not belong
// to the lookup called, gives the lookup's empty value (false, "", 0).

#include <QString>

namespace archive {
class Query;
}

namespace core {

bool GetPartnerOptionFlag(const QString& partnerKey, archive::Query& query, int kind);
QString GetPartnerOptionText(const QString& partnerKey, archive::Query& query, int kind);
double GetPartnerOptionNumber(const QString& partnerKey, archive::Query& query, int kind);

}  // namespace core
