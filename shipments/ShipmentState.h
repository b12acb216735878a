#pragma once
// The program-wide values by which the shipment windows and their callers
// talk: the choice flags of the searches, the batch switches of the
// charges, and the selection handed back by the shipment and payment
// searches. The record forms' changed and save-failed flags are members of
// their forms (frmModificaSpedizioni->ShipmentFormChanged).

#include "core/ProgramState.h"

#include <QString>

namespace shipments {

// 1 when the search was closed with a row, 0 otherwise.
inline int SenderSearchChosen = 0;
inline int ConsigneeSearchChosen = 0;
inline int ShipmentSearchChosen = 0;
inline int PaymentSearchChosen = 0;

// The commission of a new payment is computed without the amount check.
inline bool PaymentAutoCalculation = false;
// The storage day charge runs for the delivery-run closing, without the
// date checks and without messages.
inline bool StorageBatchCalculation = false;
// Set while a bordereau re-prices its shipments one after the other: the
// charge calculation skips its required-field checks and does not report a
// missing tariff of the ordinary rule (the shipment keeps its charge).
inline bool ShipmentBatchCalculation = false;

// The rows chosen in the shipment or payment search as a condition that
// begins with "where " ("" when none).
inline QString& SelectionWhereText = core::SelectionWhere;

}  // namespace shipments
