#pragma once
// The record forms of a shipment's satellite rows as the shipment editor
// shows them: on the current row of their shared query, modally; a new row
// (already posted by the editor) with its form's changed flag set and its
// "Annulla" visible while shown.

namespace shipments {

void ShowStorageForm(bool newRow);
void ShowAnomalyForm(bool newRow);
void ShowPaymentForm(bool newRow);
void ShowFileForm(bool newRow);

// The commission of the current payment (the payment form's "Calcola"),
// run by the editor for a new payment with PaymentAutoCalculation set.
void CalculatePaymentCommission();

}  // namespace shipments
