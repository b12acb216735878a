#pragma once
// The XML load list of one trip (button 11): the trip (its code, departure
// and arrival, driver and plate) and one shipment entry per child of every
// RitiriConsegne, read by element name and place into the staging columns
// of TempTracciatoLumbrosa. Outside XML is read safely: a file past the size
// bound, one with a DOCTYPE (and so with entities of its own), one that is
// not well formed or one without ListaDiCarico is refused before anything is
// written.
//
//   const ReadFile file = ReadLoadList(bytes);   // throws ImportError
//   pipeline.newBordereauColumns = file.bordereauColumns;
//   pipeline.run(file.records);

#include "partnerimport/ImportLayout.h"
#include "partnerimport/ImportPipeline.h"

#include <QByteArray>
#include <QDate>
#include <QString>

namespace partnerimport {

// A load list is one trip's, never hundreds of megabytes.
inline constexpr qint64 kMaxLoadListBytes = 8 * 1024 * 1024;

inline constexpr char16_t kNoLoadListMessage[] = u"Il file non contiene una lista di carico.";

// The trip of the list, as its bordereau takes it.
struct LoadListTrip {
  QString code;       // Anno (as a whole number), then Filiale and Numero appended
  int year = 2000;    // Anno
  QDate departure;    // Partenza DataOraEffettiva
  QDate arrival;      // Arrivo DataOraEffettiva
  QString driver;     // Autista
  QString plate;      // Automezzo Targa
};

// A whole or decimal number of the list: "." read as ",", then "," as the
// decimal mark and no thousands mark ("12.5" and "12,5" are 12.5;
// "1.234,5" is none). nullopt when it is no number.
std::optional<double> LoadListNumber(const QString& text);

// A date of the list: day at 1-2, month at 4-5, year at 7-10, anything after
// ignored ("05/03/2015 14:30"); null when the places do not hold one.
QDate LoadListDate(const QString& text);

// The volume of one package line in cubic metres, from its sizes in
// centimetres: quantity x length x width x height; 0 unless all four are
// above 0.
double PackageVolume(double quantity, double lengthCm, double widthCm, double heightCm);

// The trip and the entries of a load list, each entry's place its index
// from 1 in document order; the bordereau columns are the trip's arrival
// date, driver (first 50 characters) and plate (first 20). Throws
// ImportError for a refused file or a value that does not read (with the
// entry's place).
struct LoadListFile {
  LoadListTrip trip;
  ReadFile file;
};
LoadListFile ReadLoadList(const QByteArray& bytes);

// The layout of the load list on the import pipeline: the reader above, the
// destination classed by its town (a town Comuni does not hold is priced at
// the chief-town rate), the pipeline's one duplicate rule, the trip's
// bordereau with its arrival date, driver and plate.
const ImportLayout& LumbrosaLayout();

}  // namespace partnerimport
