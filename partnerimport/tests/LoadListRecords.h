#pragma once
// The XML load list of a trip written element by element from the partner's
// element table: a trip and its entries, each a typical shipment whose
// elements a test changes.

#include <QByteArray>
#include <QString>
#include <vector>

namespace partnerimporttest {

using namespace Qt::StringLiterals;

// One entry of a list, written element by element from the partner's table.
struct Entry {
  QString kind = u"C"_s;  // RitiroConsegna
  QString type = u"S"_s, year = u"2015"_s, branch = u"03"_s, number = u"000123"_s;  // Codice
  QString terms = u"PF"_s;  // Resa
  QString barcode = u"8001"_s;
  QString consignee = u"Rossi Mario"_s, address = u"Via Roma 1"_s, town = u"Milano"_s, postcode = u"20100"_s,
          province = u"MI"_s;
  QString parcels = u"2"_s, weight = u"42.3"_s, volume;  // ValoriQuantitativi
  QString packages;  // the whole Imballi element, when any
  QString document = u"DDT 15"_s, documentDate = u"10/03/2015"_s;

  QString xml() const {
    QString x = u"<Spedizione><RitiroConsegna>%1</RitiroConsegna>"_s.arg(kind);
    x += u"<Codice><Tipo>%1</Tipo><Anno>%2</Anno><Filiale>%3</Filiale><Numero>%4</Numero><Altro>9</Altro></Codice>"_s
             .arg(type, year, branch, number);
    x += u"<Resa>%1</Resa><Viaggio><Barcodes><Barcode>%2</Barcode></Barcodes></Viaggio>"_s.arg(terms, barcode);
    x += u"<Mittente><Codice>M01</Codice><RagioneSociale>Mittente Srl</RagioneSociale><Indirizzo>Via Po 2</Indirizzo>"
         u"<Cap>10100</Cap><Localita>Torino</Localita><Provincia>TO</Provincia><Telefono>011 1</Telefono></Mittente>"_s;
    x += u"<Destinatario><Codice>D01</Codice><RagioneSociale>%1</RagioneSociale><Indirizzo>%2</Indirizzo>"
         u"<Cap>%3</Cap><Localita>%4</Localita><Provincia>%5</Provincia></Destinatario>"_s
             .arg(consignee, address, postcode, town, province);
    x += u"<ValoriQuantitativi><Imballi>%1</Imballi><PesoTassabile>%2</PesoTassabile>"_s.arg(parcels, weight);
    if (!volume.isNull()) x += u"<Volume>%1</Volume>"_s.arg(volume);
    x += u"<Altro>1</Altro></ValoriQuantitativi>"_s + packages;
    x += u"<Ddt><Data>%1</Data><Numero>%2</Numero></Ddt></Spedizione>"_s.arg(documentDate, document);
    return x;
  }
};

inline const QString kTrip =
    u"<Viaggio><Codice><Anno>0015</Anno><Filiale>03</Filiale><Numero>123</Numero></Codice>"
    u"<Partenza><DataOraEffettiva>05/03/2015 14:30</DataOraEffettiva></Partenza>"
    u"<Arrivo><DataOraEffettiva>06/03/2015</DataOraEffettiva></Arrivo>"
    u"<Autista>Bianchi Luca</Autista><Automezzo><Targa>AB123CD</Targa></Automezzo></Viaggio>"_s;

inline QByteArray LoadList(const std::vector<Entry>& entries, const QString& trip = kTrip) {
  QString x = u"<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<ListaDiCarico>"_s + trip + u"<RitiriConsegne>"_s;
  for (const Entry& e : entries) x += e.xml();
  x += u"</RitiriConsegne></ListaDiCarico>"_s;
  return x.toUtf8();
}

}  // namespace partnerimporttest
