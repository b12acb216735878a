/*
 * Reads an XML load list into the records the import pipeline stages, and describes the layout
 * that goes with it. ReadLoadList checks the raw bytes first (size, control references, encoding),
 * then parses them and hands the root to a LoadListReader, which walks the trip and the entries in
 * file order. Trip data is copied into each entry as it is read, so it reaches only the entries
 * that follow the trip. Refusals go through Refuse and end the whole reading with an ImportError,
 * so no partial list comes back.
 */
#include "partnerimport/LoadList.h"

#include "core/Errors.h"
#include "core/TextFiles.h"
#include "core/TextUtils.h"
#include "core/XmlParseText.h"

#include <QRegularExpression>
#include <pugixml.hpp>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace partnerimport {

using namespace Qt::StringLiterals;

// Takes a dot or a comma as the decimal mark, never as a thousands mark: "12,5" and "12.5" give
// 12.5, "1.234" gives 1.234, and "1.234,50" with its two marks gives nothing. Empty text gives
// nothing as well.
std::optional<double> LoadListNumber(const QString& text) {
  QString t = text;
  t.replace(u'.', u',');
  if (t.count(u',') > 1) return std::nullopt;
  t.replace(u',', u'.');
  bool ok = false;
  const double n = t.toDouble(&ok);
  if (!ok || !std::isfinite(n)) return std::nullopt;
  return n;
}

// Reads by position: day at 0, month at 3, year at 6. Characters after the tenth are not looked
// at, so "05/03/2024 14:30" gives 5 March 2024, while "5/3/2024" gives an invalid date because
// "5/" is not two digits.
QDate LoadListDate(const QString& text) {
  const auto part = [&](int from, int length) -> int {
    const QString p = text.mid(from, length);
    if (p.size() != length || !std::all_of(p.begin(), p.end(), [](QChar c) { return c.isDigit(); })) return -1;
    return p.toInt();
  };
  const int day = part(0, 2), month = part(3, 2), year = part(6, 4);
  if (day < 0 || month < 0 || year < 0) return {};
  return QDate(year, month, day);
}

// Centimetres in, cubic metres out: 2 packages of 120 x 80 x 100 cm give 2 * 1.2 * 0.8 * 1 = 1.92.
// A zero or negative measure gives 0, which readPackages takes as no volume.
double PackageVolume(double quantity, double lengthCm, double widthCm, double heightCm) {
  if (quantity <= 0 || lengthCm <= 0 || widthCm <= 0 || heightCm <= 0) return 0;
  return quantity * (lengthCm * 0.01) * (widthCm * 0.01) * (heightCm * 0.01);
}

namespace {

bool Named(const pugi::xml_node& n, const char* name) {
  return n.type() == pugi::node_element && std::strcmp(n.name(), name) == 0;
}

// The text an element holds, as the archive keeps outside text.
QString Text(const pugi::xml_node& n) { return core::WithoutControlCharacters(QString::fromUtf8(n.child_value())); }

// The text of a node of any kind: an element's text, a text node's value.
QString NodeText(const pugi::xml_node& n) {
  return n.type() == pugi::node_element ? Text(n) : core::WithoutControlCharacters(QString::fromUtf8(n.value()));
}

// A refused file; a value that does not read names its entry of the list.
[[noreturn]] void Refuse(const QString& message, int entry) {
  // The entry number goes into the message and the line stays 0, since a place in the list is not
  // a line of the file.
  throw ImportError(entry > 0 ? message + u"\n(voce %1 della lista di carico)"_s.arg(entry) : message, 0);
}

// Serves one file: place_ and result_ build up during read, which moves the result out at its end,
// so a second list needs a new reader.
class LoadListReader {
 public:
  LoadListFile read(const pugi::xml_node& list) {
    // Only the first Viaggio counts; a later one would change the trip after entries have already
    // taken its code.
    bool tripRead = false;
    for (const pugi::xml_node& child : list.children()) {
      if (Named(child, "Viaggio") && !tripRead) {
        tripRead = true;
        readTrip(child);
      } else if (Named(child, "RitiriConsegne")) {
        for (const pugi::xml_node& entry : child.children())
          if (entry.type() == pugi::node_element) readEntry(entry);
      }
    }
    result_.file.bordereauColumns = {
        {u"DataArrivo"_s, result_.trip.arrival.isValid() ? QVariant(result_.trip.arrival) : QVariant()},
        {u"Autista"_s, result_.trip.driver.left(50)},
        {u"Targa"_s, result_.trip.plate.left(20)},
    };
    return std::move(result_);
  }

 private:
  double number(const pugi::xml_node& n, const char16_t* what) {
    const QString text = Text(n);
    const auto value = LoadListNumber(text);
    if (!value) Refuse(u"%1: '%2' non è un numero."_s.arg(QString::fromUtf16(what), text), place_);
    return *value;
  }
  int whole(const pugi::xml_node& n, const char16_t* what) {
    const double value = number(n, what);
    // "3.0" reads as a number, not as a whole one.
    if (Text(n).contains(u'.') || Text(n).contains(u',') || std::abs(value) > 1e9)
      Refuse(u"%1: '%2' non è un numero intero."_s.arg(QString::fromUtf16(what), Text(n)), place_);
    return static_cast<int>(value);
  }
  // An empty text is refused too, so where a date may be missing the caller tests for that first,
  // as readTrip does.
  QDate date(const pugi::xml_node& n, const char16_t* what) {
    const QDate d = LoadListDate(Text(n));
    if (!d.isValid())
      Refuse(u"%1: '%2' non è una data nella forma gg/mm/aaaa."_s.arg(QString::fromUtf16(what), Text(n)), place_);
    return d;
  }

  void readTrip(const pugi::xml_node& trip) {
    LoadListTrip& t = result_.trip;
    for (const pugi::xml_node& c : trip.children()) {
      if (Named(c, "Codice")) {
        for (const pugi::xml_node& part : c.children()) {
          if (Named(part, "Anno")) {
            t.year = whole(part, u"Anno del viaggio");
            // The year starts the code and the parts after it are appended in file order: 2024, 3
            // and 157 give "20243157". Being an assignment, it drops parts read before it, so Anno
            // has to come first.
            t.code = QString::number(t.year);
          } else if (Named(part, "Filiale") || Named(part, "Numero")) {
            t.code += Text(part);
          }
        }
      } else if (Named(c, "Partenza") || Named(c, "Arrivo")) {
        for (const pugi::xml_node& d : c.children())
          if (Named(d, "DataOraEffettiva") && !Text(d).isEmpty())
            (Named(c, "Partenza") ? t.departure : t.arrival) = date(d, u"Data del viaggio");
      } else if (Named(c, "Autista")) {
        t.driver = Text(c);
      } else if (Named(c, "Automezzo")) {
        for (const pugi::xml_node& p : c.children())
          if (Named(p, "Targa")) t.plate = Text(p);
      }
    }
  }

  void put(StagedRecord& r, const char16_t* column, const QString& text, int keep = 0) {
    r.values.insert(QString::fromUtf16(column), keep > 0 ? text.left(keep) : text);
  }

  // Serves both parties from one table: each element maps to a sender and a consignee column, each
  // with its own length, where 0 means uncut. A null consignee column means the element is kept
  // for the sender alone, as with Telefono.
  void readParty(StagedRecord& r, const pugi::xml_node& party, bool sender) {
    struct Column {
      const char* element;
      const char16_t* sender;
      int senderKeep;
      const char16_t* consignee;
      int consigneeKeep;
    };
    static const Column columns[] = {
        {"Codice", u"MittenteCodice", 0, u"DestinatarioCodice", 0},
        {"RagioneSociale", u"MittenteRagioneSociale", 150, u"DestinatarioRagioneSociale", 150},
        {"Indirizzo", u"MittenteIndirizzo", 50, u"DestinatarioIndirizzo", 150},
        {"Cap", u"MittenteCap", 5, u"DestinatarioCap", 5},
        {"Localita", u"MittenteComune", 100, u"DestinatarioLocalita", 150},
        {"Provincia", u"MittenteProvincia", 2, u"DestinatarioProvincia", 2},
        {"Telefono", u"MittenteTelefono", 50, nullptr, 0},
    };
    for (const pugi::xml_node& c : party.children())
      for (const Column& column : columns)
        if (Named(c, column.element)) {
          if (sender) put(r, column.sender, Text(c), column.senderKeep);
          else if (column.consignee != nullptr) put(r, column.consignee, Text(c), column.consigneeKeep);
        }
  }

  void readPackages(StagedRecord& r, const pugi::xml_node& packages, double& volume) {
    // Sizes of the first package line; a volume already read stands.
    if (volume != 0) return;
    // The parser's options drop comments and blank text, so in an indented file too the first
    // child is the first package line.
    const pugi::xml_node line = packages.first_child();
    if (!line) Refuse(u"Imballi senza righe."_s, place_);
    double quantity = 0, length = 0, width = 0, height = 0;
    for (const pugi::xml_node& c : line.children()) {
      // An empty measure has to be passed over, since number would refuse it; it stays 0 and
      // PackageVolume then gives no volume.
      if (Text(c).isEmpty()) continue;
      if (Named(c, "Quantita")) quantity = number(c, u"Quantita");
      else if (Named(c, "Lunghezza")) length = number(c, u"Lunghezza");
      else if (Named(c, "Larghezza")) width = number(c, u"Larghezza");
      else if (Named(c, "Altezza")) height = number(c, u"Altezza");
    }
    const double packed = PackageVolume(quantity, length, width, height);
    if (packed > 0) {
      volume = packed;
      r.values.insert(u"Volume"_s, packed);
    }
  }

  void readEntry(const pugi::xml_node& entry) {
    // Set before anything is read, so that a refusal names this entry. Each entry yields one
    // record or ends the reading, so the records so far plus one is its place: 1 for the first.
    place_ = static_cast<int>(result_.file.records.size()) + 1;
    StagedRecord r;
    // Entries before the trip join no bordereau.
    if (!result_.trip.code.isEmpty()) {
      r.values.insert(u"NumeroBordero"_s, result_.trip.code);
      r.values.insert(u"DataBordero"_s,
                      result_.trip.departure.isValid() ? QVariant(result_.trip.departure) : QVariant());
    }
    r.values.insert(u"AnnoBollettazione"_s, result_.trip.year);
    double volume = 0;
    for (const pugi::xml_node& c : entry.children()) {
      if (Named(c, "RitiroConsegna")) {
        if (!c.first_child()) Refuse(u"RitiroConsegna vuoto."_s, place_);
        // The text "C" gives false and anything else true. NodeText is used because the child may
        // be a bare text or an element.
        r.values.insert(u"OrdineRitiro"_s, NodeText(c.first_child()) != u"C"_s);
      } else if (Named(c, "Codice")) {
        // Kept as text and joined in file order, so leading zeros survive: "A", "2024", "01" and
        // "0057" give "A2024010057".
        QString number;
        for (const pugi::xml_node& part : c.children())
          if (Named(part, "Tipo") || Named(part, "Anno") || Named(part, "Filiale") || Named(part, "Numero"))
            number += Text(part);
        r.values.insert(u"NumeroSpedizione"_s, number);
      } else if (Named(c, "Resa")) {
        // A Resa other than "PF", an empty one included, gives terms 2; an entry without Resa gets
        // no terms here.
        if (Text(c) == u"PF"_s) r.setCarriage(1, u"Porto Franco");
        else r.setCarriage(2, u"Porto Assegnato");
      } else if (Named(c, "Viaggio")) {
        for (const pugi::xml_node& b : c.children())
          if (Named(b, "Barcodes")) {
            if (!b.first_child() || !b.first_child().first_child())
              Refuse(u"Barcodes senza codice a barre."_s, place_);
            r.values.insert(u"CodiceBarre"_s, NodeText(b.first_child().first_child()));
          }
      } else if (Named(c, "Mittente") || Named(c, "Destinatario")) {
        readParty(r, c, Named(c, "Mittente"));
      } else if (Named(c, "ValoriQuantitativi")) {
        for (const pugi::xml_node& v : c.children()) {
          // An empty figure leaves its column out of the record; without this test whole and
          // number would refuse it.
          if (Text(v).isEmpty()) continue;
          if (Named(v, "Imballi")) {
            r.values.insert(u"Colli"_s, whole(v, u"Imballi"));
          } else if (Named(v, "PesoTassabile")) {
            r.values.insert(u"Peso"_s, number(v, u"PesoTassabile"));
          } else if (Named(v, "Volume")) {
            // Replaces a volume computed from packages read earlier, while readPackages leaves a
            // nonzero one alone: a stated volume wins in either order. A stated 0 read first gives
            // way to the packages.
            volume = number(v, u"Volume");
            r.values.insert(u"Volume"_s, volume);
          }
        }
      } else if (Named(c, "Imballi")) {
        readPackages(r, c, volume);
      } else if (Named(c, "Ddt")) {
        for (const pugi::xml_node& d : c.children()) {
          if (Named(d, "Data")) r.values.insert(u"DataBolla_Fattura"_s, date(d, u"Data del documento"));
          else if (Named(d, "Numero")) r.values.insert(u"Numero_BollaFattura"_s, Text(d));
        }
      }
    }
    r.carriageId = r.values.value(u"TipoPorto_id"_s).toInt();
    result_.file.records.emplace_back(place_, std::move(r));
  }

  LoadListFile result_;
  int place_ = 0;
};

// The encoding the file's declaration names, as written; "" when none.
QString DeclaredEncoding(const QByteArray& bytes) {
  // Matches only at the start of the file. The name is plain ASCII, so a Latin-1 reading of the
  // first 256 bytes finds it before the real encoding is known.
  static const QRegularExpression declaration(uR"(^\s*<\?xml[^>]*encoding\s*=\s*["']([A-Za-z0-9._-]+)["'])"_s);
  const QRegularExpressionMatch m = declaration.match(QString::fromLatin1(bytes.left(256)));
  return m.hasMatch() ? m.captured(1) : QString();
}

// The bytes as pugixml takes them: a byte-order mark decides, else the
// declared encoding (UTF-8 when none).
pugi::xml_encoding EncodingOf(QByteArray& bytes) {
  if (bytes.startsWith("\xEF\xBB\xBF") || bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF"))
    return pugi::encoding_auto;
  const QString written = DeclaredEncoding(bytes);
  const QString declared = written.toLower();
  if (declared.isEmpty() || declared == u"utf-8"_s || declared == u"utf8"_s) return pugi::encoding_utf8;
  if (declared == u"iso-8859-1"_s || declared == u"latin1"_s || declared == u"latin-1"_s) return pugi::encoding_latin1;
  if (declared == u"windows-1252"_s || declared == u"cp1252"_s) {
    // pugixml has no Windows-1252, so the bytes are rewritten as UTF-8 in place and the caller has
    // to parse this same array afterwards. The declaration inside still names the old encoding,
    // but the one passed to the parser decides.
    bytes = core::DecodeText(bytes, core::TextEncoding::Windows1252).toUtf8();
    return pugi::encoding_utf8;
  }
  Refuse(u"La codifica \"%1\" della lista di carico non è gestita: UTF-8, ISO-8859-1 o Windows-1252."_s.arg(written),
         0);
}

// A character reference to a control character that XML does not allow
// (all but tab and the line ends) refuses the file, naming it and its line:
// the parser would end the text at "&#0;" or keep an invisible character.
void RefuseControlReferences(const QByteArray& bytes) {
  // In UTF-16 the characters of a reference take two bytes each, which the pattern would not match
  // in a byte-by-byte reading. In the other accepted encodings they are single ASCII bytes, so
  // Latin-1 will do.
  const bool wide = bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF");
  const QString text = wide ? core::DecodeText(bytes, core::TextEncoding::Utf8) : QString::fromLatin1(bytes);
  static const QRegularExpression reference(uR"(&#(?:[xX]([0-9A-Fa-f]{1,8})|([0-9]{1,10}));)"_s);
  for (auto it = reference.globalMatch(text); it.hasNext();) {
    const QRegularExpressionMatch m = it.next();
    bool ok = false;
    // The first group is hexadecimal, the second decimal: "&#x1F;" gives 31 and is refused,
    // "&#10;" gives a line feed and passes.
    const qulonglong code = m.capturedLength(1) > 0 ? m.captured(1).toULongLong(&ok, 16) : m.captured(2).toULongLong(&ok);
    if (!ok || code >= 0x20 || code == 0x09 || code == 0x0A || code == 0x0D) continue;
    const qsizetype line = QStringView(text).left(m.capturedStart()).count(u'\n') + 1;
    Refuse(u"La lista di carico contiene il riferimento \"%1\" a un carattere di controllo (riga %2): il file non è "_s
           u"un XML valido."_s.arg(m.captured(0), QString::number(line)),
           0);
  }
}

// The staging columns the reader fills, besides the pipeline's own.
const std::vector<const char16_t*> kLoadListColumns = {
    u"NumeroBordero", u"DataBordero", u"AnnoBollettazione", u"OrdineRitiro", u"NumeroSpedizione",
    u"TipoPorto_id", u"TipoPorto", u"CodiceBarre", u"MittenteCodice", u"MittenteRagioneSociale",
    u"MittenteIndirizzo", u"MittenteCap", u"MittenteComune", u"MittenteProvincia", u"MittenteTelefono",
    u"DestinatarioCodice", u"DestinatarioRagioneSociale", u"DestinatarioIndirizzo", u"DestinatarioCap",
    u"DestinatarioLocalita", u"DestinatarioProvincia", u"Colli", u"Peso", u"Volume", u"DataBolla_Fattura",
    u"Numero_BollaFattura",
};

ImportLayout Lumbrosa() {
  ImportLayout l = PartnerLayout(u"LumbrosaTrans", 11, u"TempTracciatoLumbrosa", u"|*.xml;*.txt");
  l.adjustColumns = kLoadListColumns;
  l.townIdColumn = u"DestinatarioComune_id"_s;
  l.unknownTownUnclassified = true;
  l.stagesTelephoneCharge = false;
  // The trip is dropped here: its data already went into the records and the bordereau columns.
  // Having readFile also makes the window apply the load list's size bound.
  l.readFile = [](const QByteArray& bytes) { return ReadLoadList(bytes).file; };
  l.insert = JoinColumns({
      InsertHead(),
      InsertPricing(),
      {Same(u"DescrizioneTipologiaMerce")},
      InsertDocumentAndLink(),
      {
          Same(u"OrdineRitiro"),
          Same(u"MittenteIndirizzo"),
          Same(u"MittenteCap"),
          Same(u"MittenteTelefono"),
          Same(u"MittenteComune"),
          Same(u"MittenteProvincia"),
          Same(u"MittenteCodice"),
          Same(u"DestinatarioCodice"),
          Same(u"DestinatarioComune_id"),
          Same(u"CodiceBarre"),
          Same(u"Volume"),
          {u"Esportato", u"false"},
          Same(u"AnnoBollettazione"),
          Same(u"DestinatarioCap"),
      },
  });
  return l;
}

}  // namespace

const ImportLayout& LumbrosaLayout() {
  static const ImportLayout l = Lumbrosa();
  return l;
}

LoadListFile ReadLoadList(const QByteArray& content) {
  if (content.size() > kMaxLoadListBytes)
    Refuse(u"Il file è troppo grande per una lista di carico: al massimo %1 MB."_s.arg(kMaxLoadListBytes / 1048576), 0);
  QByteArray bytes = content;
  RefuseControlReferences(bytes);
  const pugi::xml_encoding encoding = EncodingOf(bytes);
  // Entities are only the five of XML and character references; a DOCTYPE
  // (which could declare more, or name outside files) refuses the file.
  pugi::xml_document document;
  // By default pugixml skips a DOCTYPE silently; parse_doctype keeps it as a node so that the loop
  // below can find and refuse it.
  const unsigned options = (pugi::parse_default | pugi::parse_doctype) & ~pugi::parse_pi;
  const pugi::xml_parse_result parsed =
      document.load_buffer(bytes.constData(), static_cast<std::size_t>(bytes.size()), options, encoding);
  if (!parsed)
    Refuse(u"Il file non è un XML ben formato (%1, posizione %2)."_s.arg(core::XmlParseFaultText(parsed))
               .arg(parsed.offset),
           0);
  for (const pugi::xml_node& n : document.children())
    if (n.type() == pugi::node_doctype) Refuse(u"Il file dichiara un DOCTYPE: una lista di carico non ne ha."_s, 0);
  const pugi::xml_node list = document.child("ListaDiCarico");
  if (!list) Refuse(QString::fromUtf16(kNoLoadListMessage), 0);
  return LoadListReader().read(list);
}

}  // namespace partnerimport
