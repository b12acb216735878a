#pragma once
// The plain data of one FatturaPA file: the company, the customer and the
// sales invoice or customer credit note with its rows, purchase-order
// references, instalments and attachments, as the archive holds them. The
// reader fills it, the validity check and the writer read it.

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QString>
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
};

struct PaOrder {
  QString number;
  QDate date;
  QString agreement;  // CodiceCommessaConvenzione
  QString cup, cig;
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
