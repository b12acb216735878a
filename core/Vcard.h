#pragma once
// vCard 4.0 cards for the exchange of customers, suppliers and staff with
// address books: the contact record, the writer of one card, and the reader
// of a ".vcf" file. Cards are written as RFC 6350 asks (UTF-8, CR LF line
// ends, folded long lines, escaped text values, TYPE= parameters); the reader
// also takes the single-byte cards of older exports and cards of other
// address books (any letter case, parameters, folded lines).

#include <QList>
#include <QString>
#include <array>

namespace core {

// One postal address of a contact.
struct VcardAddress {
  QString street;
  QString postcode;
  QString town;
  QString houseNumber;
  QString country;  // the address part after the postcode
  bool operator==(const VcardAddress&) const = default;
};

// One contact; every text empty by default. The numbers are the record's
// positions in the card exchange of the suite.
struct Vcard4 {
  QString familyName;                    // 0: the whole name for suppliers and staff
  QString givenName;                     // 1
  QString additionalNames;               // 2
  QString honorificPrefix;               // 3
  QString honorificSuffix;               // 4
  QString organisation;                  // 5: company name
  QString title;                         // 6
  QString photo;                         // 7: full path of a picture file
  std::array<QString, 2> homeTelephone;  // 8, 9
  QString homeFax;                       // 10
  std::array<QString, 2> workTelephone;  // 11, 12
  QString workFax;                       // 13
  std::array<QString, 2> homeMobile;     // 14, 15
  std::array<QString, 2> workMobile;     // 16, 17
  std::array<QString, 4> homeEmail;      // 18 to 21
  std::array<QString, 4> workEmail;      // 22 to 25
  QString homeUrl;                       // 26
  QString workUrl;                       // 27
  VcardAddress home;                     // 28, 30, 32, 34, 36
  VcardAddress work;                     // 29, 31, 33, 35, 37
  QString label;                         // 38: delivery address text
  QString identifier;                    // 39: "VelmoraC125" for the customer with Id 125
  QString identifierPrefix;              // 40
  QString note;                          // 41
  QString role;                          // 42
  QString revision;                      // 43: date text, e.g. "20240315"
  QString birthday;                      // 44: date text
  QString key;                           // 45
  QString geo;                           // 46: "45.1,9.2" or "geo:45.1,9.2"
  QString categories;                    // 47: comma-separated
  bool operator==(const Vcard4&) const = default;
};

// The markers the exporting lists put before the record's Id in the
// identifier, by which the import recognises its own cards.
inline constexpr char kVcardCustomerMarker[] = "VelmoraC";
inline constexpr char kVcardSupplierMarker[] = "VelmoraF";
inline constexpr char kVcardStaffMarker[] = "VelmoraP";

// A card's one value of a kind whatever its type: the home one, else the
// work one (an address book's card may give its only number as work).
inline const QString& HomeElseWork(const QString& home, const QString& work) { return home.isEmpty() ? work : home; }

// The text of one card, "BEGIN:VCARD" to "END:VCARD", each line ended by
// CR LF. Cards of one file are written one after the other.
QString WriteVcard(const Vcard4& card);

// Writes the cards as one UTF-8 ".vcf" file. Throws FileError.
void WriteVcardFile(const QString& path, const QList<Vcard4>& cards);

// The bounds of a file of cards: an address book, not an archive.
inline constexpr qint64 kMaxVcardFileBytes = 16 * 1024 * 1024;
inline constexpr int kMaxVcards = 50000;
// A card that begins this far (in characters) after the end of the previous
// one ends the reading.
inline constexpr int kVcardCardDistance = 5000;

// The cards of a file in file order, in one pass over its text; empty when
// the file is missing or holds none. A UTF-8 file (with or without
// byte-order mark) and a single-byte (Latin-1/Windows-1252) file both read.
// Reading stops at an empty card or at a card that begins more than 5000
// characters after the previous one. Types are read as RFC 6350 and 2426
// write them, in any case and order; a "tel:" number loses its scheme; a
// number or address beyond the places of its kind fills an empty place of
// the related kind. Values lose their control characters (the note and the
// label keep their line breaks). Throws FileError for a file past the
// bounds above, ConversionError for an e-mail address with a line break.
QList<Vcard4> ReadVcardFile(const QString& path);

// Every ";" turned into ",".
QString EscapeVcardValue(const QString& text);
// Every ";" and "," removed.
QString StripVcardSeparators(const QString& text);

}  // namespace core
