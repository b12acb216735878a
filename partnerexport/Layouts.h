#pragma once
// The partners' outcome layouts, each adding its buttons' layouts to the
// table that LayoutOfButton reads, and the pieces their statements share.

#include "partnerexport/OutcomeLayout.h"

#include <QVariant>
#include <map>

namespace partnerexport {

// The condition every selection starts with: no pick-up order.
inline const QString kNoPickUp =
    QStringLiteral("(Spedizioni.OrdineRitiro = false or Spedizioni.OrdineRitiro is null)");
// " and Spedizioni.Cliente_id = " and the id: the shipments of the partner's
// customer (storage holds too go by their shipment's customer).
QString OfCustomer(int customerId);

// The 307-character record with return codes: buttons 1, 4, 23 (variant 1)
// and 9, 16 (variant 2).
void AddReturnCodeLayouts(std::map<int, OutcomeLayout>& layouts);
// The 34-character shipment and storage-hold lines with payment codes:
// button 2.
void AddHoldLinesLayout(std::map<int, OutcomeLayout>& layouts);
// The 99-character tracking file with payment lines: button 3.
void AddTrackingLayout(std::map<int, OutcomeLayout>& layouts);
// The three sections with the concessionaire code: button 17.
void AddConcessionaireLayout(std::map<int, OutcomeLayout>& layouts);
// The 21-character records of "CORRCONS.FXT": button 5.
void AddShortRecordLayout(std::map<int, OutcomeLayout>& layouts);

// "ESITI.TXT" with the state text (button 13) and the 474-character
// records with the state code (button 21).
void AddDeliveryStateLayouts(std::map<int, OutcomeLayout>& layouts);
// The closed shipments and storage holds: the 304-character "D"/"G"
// records (button 10), the 61-character records (button 12) and the
// 149-character coded records (buttons 14 and 19).
void AddShipmentAndHoldLayouts(std::map<int, OutcomeLayout>& layouts);
// The ";"-separated files: the 46 cells (button 6), the shipments and
// storage holds (buttons 7, 26, 27, 28) and the same with the delivery state
// (buttons 22, 25).
void AddSemicolonLayouts(std::map<int, OutcomeLayout>& layouts);
// The outcome file with its image list (button 15) and the 237-character
// records of the delivered shipments (button 18).
void AddDeliveredLayouts(std::map<int, OutcomeLayout>& layouts);
// The image list's name: "Esiti_Immagini", the customer name without any
// character but letters, digits, blanks, "-" and "_", "_", the date part,
// ".txt".
QString ImageListName(const QString& customerName, const QDate& today);
// The name of an attached file without its folder and extension:
// "C:\foto\AB123.jpg" gives "AB123", "a.b.pdf" "a.b".
QString ImageName(const QString& storedPath);
// The four-character code of a delivery state (StatoConsegna_id): 1 "C   ",
// 2 "RCD ", 4 "GIA ", 5 "RIE ", any other or none "NC  ".
QString DeliveryStateCode(const QVariant& state);

}  // namespace partnerexport
