#pragma once
// The plain data of one FatturaPA file: the company, the customer and the
// document with its rows, linked documents, instalments and attachments. The
// sales export fills what a sales invoice or customer credit note has; the
// e-invoice editor fills every optional block of the standard (the members
// after "full body" below, each written only when it holds something). The
// validity check and the one writer read it.

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace einvoice {

enum class DocumentKind { Invoice, CreditNote };

// A party's name: the company name, or first name and surname (title and
// EORI code go only with those).
struct PaPersonal {
  QString name;
  QString firstName;
  QString lastName;
  QString title;
  QString eori;
};

struct PaAddress {
  QString street;
  QString number;
  QString cap;
  QString town;
  QString province;
  QString country;
};

struct PaCompany {
  QString country;  // IdPaese
  QString vatNumber;
  QString taxCode;
  bool transmitsWithTaxCode = false;
  PaPersonal personal;
  QString register_, registerProvince, registerNumber;
  QDate registerDate;
  QString taxRegime;
  PaAddress seat;
  bool hasPermanentEstablishment = false;
  PaAddress permanentEstablishment;
  bool hasRea = false;
  QString reaOffice, reaNumber, reaShareholder, reaLiquidation;
  double reaCapital = 0;
  bool hasContacts = false;
  // The editor's files write ContattiTrasmittente, like Contatti, only with
  // hasContacts; the sales export whenever a telephone or e-mail is given.
  bool transmitterContactsBySwitch = false;
  QString phone, fax, email;
  QString administrationReference;
  bool hasTaxRepresentative = false;
  QString taxRepresentativeCountry, taxRepresentativeCode, taxRepresentativeTaxCode;
  PaPersonal taxRepresentative;
  bool hasIntermediary = false;
  QString intermediaryCountry, intermediaryCode, intermediaryTaxCode;
  PaPersonal intermediary;
  QString issuer;  // SoggettoEmittente: "", "CC" or "TZ"
  bool yearInNumber = false;    // FatturaAnno
  bool multipleSeries = false;  // FatturazioneMultipla
};

struct PaCustomer {
  bool found = false;
  int id = 0;
  bool publicAdministration = false;
  QString officeCode;  // CodiceUnivocoUfficio
  QString sdiCode;     // Codice
  QString pec;
  QString vatNumber;
  QString taxCode;
  PaPersonal personal;
  PaAddress seat;
  bool hasPermanentEstablishment = false;
  PaAddress permanentEstablishment;
  bool hasTaxRepresentative = false;
  QString representativeCountry, representativeCode, representativeName, representativeFirstName,
      representativeLastName;
};

struct PaCarrier {
  QString country, vatNumber, taxCode, licence;
  PaPersonal personal;
};

// One discount ("SC") or surcharge ("MG"), by percentage or amount.
struct PaAdjustment {
  QString type;
  std::optional<double> percentage;
  std::optional<double> amount;
};

struct PaArticleCode {
  QString type, value;
};

// AltriDatiGestionali of a line.
struct PaOtherData {
  QString type, text;
  std::optional<double> number;
  QDate date;
};

struct PaRow {
  int number = 0;
  QString code;
  QString description;
  std::optional<double> quantity;
  QDate periodStart, periodEnd;
  double unitPrice = 0;
  double discount = 0;  // percentage
  double total = 0;     // the stored taxable amount
  double rate = 0;
  int vatId = 0;
  bool vatFound = false;  // the row's VAT record exists
  QString vatDescription;
  QString nature;  // of the VAT record
  QString administrationReference;
  // Full body.
  QString supplyType;  // TipoCessionePrestazione
  std::vector<PaArticleCode> codes;
  QString unit;
  std::vector<PaAdjustment> adjustments;
  QString withholding;  // Ritenuta
  std::vector<PaOtherData> otherData;
};

// A linked document (order, contract, agreement, receipt, linked invoice):
// DatiDocumentiCorrelatiType, with the numbers of the lines it concerns.
struct PaOrder {
  QString number;  // IdDocumento
  QDate date;
  QString agreement;  // CodiceCommessaConvenzione
  QString cup, cig;
  QString item;  // NumItem
  std::vector<int> lines;
  QString record;  // the record the check names ("" : "Ordine " and the number)
};

struct PaDeliveryNote {
  QString number;
  QDate date;
  std::vector<int> lines;
};

struct PaWithholding {
  QString type;
  double amount = 0, rate = 0;
  QString reason;  // CausalePagamento
};

struct PaPensionFund {
  QString type;
  double rate = 0, contribution = 0;
  std::optional<double> taxable;
  double vatRate = 0;
  bool withholding = false;
  QString nature, administrationReference;
};

// DatiTrasporto of the full body.
struct PaTransport {
  std::optional<PaCarrier> carrier;
  QString means, reason;
  std::optional<int> packages;
  QString description, weightUnit;
  std::optional<double> grossWeight, netWeight;
  std::optional<QDateTime> pickUp;
  QDate start;
  QString freightTerm;
  std::optional<PaAddress> deliveryAddress;
  std::optional<QDateTime> delivery;
};

// One DatiRiepilogo as the body holds it.
struct PaSummaryRow {
  double rate = 0;
  QString nature;
  std::optional<double> expenses, rounding;
  double taxable = 0, tax = 0;
  QString eligibility, normativeReference;
};

struct PaPaymentDetail {
  QString beneficiary, mode;
  QDate termsDate;
  std::optional<int> termsDays;
  QDate due;
  double amount = 0;
  QString postOffice, receiverLastName, receiverFirstName, receiverTaxCode, receiverTitle;
  QString bankName, iban, abi, cab, bic;
  std::optional<double> earlyDiscount;
  QDate earlyLimit;
  std::optional<double> latePenalty;
  QDate penaltyFrom;
  QString paymentCode;
};

struct PaPaymentBlock {
  QString condition;
  std::vector<PaPaymentDetail> details;
};

struct PaInstalment {
  QDate due;
  double amount = 0;
  QString mode;  // the FatturaPA payment method
  QString modeSource;  // the payment terms it comes from, for messages
  bool bankFound = false;
  QString beneficiary, bankName, iban;
};

struct PaAttachment {
  QString name, compression, format, description, path;
  QByteArray base64;  // filled just before writing
};

struct PaDocument {
  DocumentKind kind = DocumentKind::Invoice;
  int id = 0;
  int number = 0;
  QDate date;
  QString series;
  QString progressive;  // DatiTrasmissione_ProgressivoInvio
  QString format;       // "FPA12" or "FPR12"
  QString currency;
  double stampDuty = 0;
  std::optional<double> total;
  double taxableTotal = 0, taxTotal = 0;
  QString reason;  // Causale
  bool splitPayment = false;
  // Transport data: written when the carrier is set.
  std::optional<PaCarrier> carrier;
  int packages = 0;  // Colli
  QString appearance;
  std::optional<QDateTime> transportDate;
  std::optional<QString> freightCode;  // TipoResa, when the document has a freight term
  // Payment.
  QString paymentCondition;  // "TP01" or "TP02"
  // Credited invoice of a credit note: written when its number is above 0.
  int creditedNumber = 0;
  QDate creditedDate;
  QString creditedSeries;
  std::vector<PaRow> rows;
  std::vector<PaOrder> orders;
  std::vector<PaInstalment> instalments;
  std::vector<PaAttachment> attachments;

  // The editor's body: the messages name the editor's own fields.
  bool fullBody = false;
  // Full body: the document type ("" : TD01, or TD04 for a credit note)
  // and the number as typed ("" : `number` with the year and series).
  QString typeCode;
  QString numberText;
  // DatiBollo as the body flags it, in place of the stamp-duty amount rule.
  bool stampFlagged = false;
  QString stampVirtual;
  std::vector<PaWithholding> withholdings;
  std::vector<PaPensionFund> pensionFunds;
  std::vector<PaAdjustment> adjustments;
  std::optional<double> rounding;
  QStringList reasons;  // one Causale each (after the pieces of `reason`)
  QString art73;
  std::vector<PaOrder> contracts, agreements, receipts, linkedInvoices;
  std::vector<int> workPhases;  // DatiSAL
  std::vector<PaDeliveryNote> deliveryNotes;
  std::optional<PaTransport> transport;  // in place of the carrier rule
  QString mainInvoiceNumber;             // FatturaPrincipale, when not empty
  QDate mainInvoiceDate;
  std::optional<std::vector<PaSummaryRow>> summary;  // in place of the rows' summaries
  QDate vehicleDate;                                 // DatiVeicoli, when valid
  QString vehicleDistance;
  std::vector<PaPaymentBlock> paymentBlocks;  // in place of the instalments
};

struct PaExport {
  PaCompany company;
  PaCustomer customer;
  PaDocument document;
};

// The codes of the archive's code tables that the check accepts.
struct PaCodeTables {
  QStringList natures, paymentModes, taxRegimes, shareholders, liquidationStates;
};

}  // namespace einvoice
