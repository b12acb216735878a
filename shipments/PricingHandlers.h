#pragma once
// "Calcola" of the shipment editor's "Dati Economici" tab and its seven
// hidden calculators, on the current row of TableSpedizioni: the checks
// and messages of the editor around the rules of shipments/PricingRows.h.
// The result is written into the row, never posted here: the editor's
// save, or the caller's move to the next row, posts it.
//
// A bordereau's recompute prices each of its shipments silently, with the
// tariffs read once per customer:
//
//   shipments::PricingBatch batch(shipments);  // shipments/PricingRows.h
//   for (...) shipments::pricing::Button1Click(*shipments::frmModificaSpedizioni);

#include <QString>

namespace shipments {

class TfrmModificaSpedizioni;

namespace pricing {

// "Calcola" of ImportoCompetenze: the Ermatio customer left alone, the
// weight, volume and destination-kind checks unless in batch, a changed row
// stored first, then the customer's calculator or the standard tariff rule.
void Button1Click(TfrmModificaSpedizioni& editor);
// "Calcola" of Consegna_Piani: the weight and volume checks, a changed row
// stored first, the floor-delivery charge.
void Button4Click(TfrmModificaSpedizioni& editor);

// The calculators behind the hidden buttons.
void Button6Click(TfrmModificaSpedizioni& editor);             // pallet network
void btnCalcIbroscaClick(TfrmModificaSpedizioni& editor);
void btnCalcolaSobrentaClick(TfrmModificaSpedizioni& editor);
void btnCalcolaUlvastraClick(TfrmModificaSpedizioni& editor);
void btnCalcolaZembrottaClick(TfrmModificaSpedizioni& editor);
void Button8Click(TfrmModificaSpedizioni& editor);             // Dolvera
void Button9Click(TfrmModificaSpedizioni& editor);             // Falcrina

// The editor's pricing hook: the handler of the pressed button by its
// component name; other names do nothing.
void RunPricingButton(TfrmModificaSpedizioni& editor, const QString& button);

}  // namespace pricing
}  // namespace shipments
