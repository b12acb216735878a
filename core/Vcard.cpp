#include "core/Vcard.h"

#include "core/ContentLines.h"
#include "core/Errors.h"
#include "core/TextFiles.h"
#include "core/TextUtils.h"

#include <QFileInfo>

namespace core {

namespace {

// The text between the street and the house number in the street part of an
// address; the reader splits the street there again.
const QString kHouseNumberMark = QStringLiteral(" N°");

// A URI value on one line (URIs are not text-escaped).
QString uriValue(const QString& value) {
  QString v = value;
  v.remove(u'\r');
  v.remove(u'\n');
  return v;
}

QString text(const QString& value) { return EscapeContentText(value); }

class CardWriter {
 public:
  void line(const QString& content) { out_ += FoldContentLine(content); }
  void textLine(const QString& name, const QString& value) {
    if (!value.isEmpty()) line(name + u':' + text(value));
  }
  void address(const QString& type, const VcardAddress& a) {
    // An address without street still carries its town and postcode.
    if (a.street.isEmpty() && a.houseNumber.isEmpty() && a.town.isEmpty() && a.postcode.isEmpty() &&
        a.country.isEmpty())
      return;
    QString street = a.street;
    // With no house number the street stands alone: no mark ends it.
    if (!a.houseNumber.isEmpty()) street += kHouseNumberMark + a.houseNumber;
    // post office box; extended address; street; locality; region; postal code; country
    line(QStringLiteral("ADR;TYPE=%1:;;").arg(type) + text(street) + u';' + text(a.town) + QStringLiteral(";;") +
         text(a.postcode) + u';' + text(a.country));
  }
  QString result() const { return out_; }

 private:
  QString out_;
};

struct Property {
  QString name;    // upper case, without group and parameters: "TEL"
  QStringList types;  // upper case: the TYPE values (quoted or not) and the bare types of vCard 2.1
  QString value;   // as written (still escaped)
  bool hasType(const char* type) const { return types.contains(QLatin1String(type)); }
};

// The types a parameter list gives, as RFC 6350 and 2426 write them
// (TYPE=home,cell; TYPE="home,cell"; TYPE=home;TYPE=cell) and as vCard 2.1
// did (;HOME;CELL), in upper case.
QStringList typesOf(const QString& head) {
  QStringList params;
  QString current;
  bool quoted = false;
  for (const QChar c : head) {
    if (c == u'"') quoted = !quoted;
    else if (c == u';' && !quoted) {
      params << current;
      current.clear();
    } else {
      current += c;
    }
  }
  params << current;
  QStringList types;
  for (qsizetype i = 1; i < params.size(); ++i) {
    const QString& p = params.at(i);
    const qsizetype eq = p.indexOf(u'=');
    if (eq < 0) {
      types << p.trimmed().toUpper();
      continue;
    }
    if (p.left(eq).trimmed().compare(u"TYPE", Qt::CaseInsensitive) != 0) continue;
    for (const QString& t : p.mid(eq + 1).split(u','))
      if (!t.trimmed().isEmpty()) types << t.trimmed().toUpper();
  }
  return types;
}

// Where the value starts: the first ":" outside a quoted parameter value
// (LABEL="Mail Drop: TNE QB" holds one); -1 when there is none.
qsizetype valueColon(const QString& line) {
  bool quoted = false;
  for (qsizetype i = 0; i < line.size(); ++i) {
    if (line.at(i) == u'"') quoted = !quoted;
    else if (line.at(i) == u':' && !quoted) return i;
  }
  return -1;
}

Property parseLine(const QString& line) {
  const qsizetype colon = valueColon(line);
  const QString head = colon < 0 ? line : line.left(colon);
  Property p;
  p.value = colon < 0 ? QString() : line.mid(colon + 1);
  const qsizetype semicolon = head.indexOf(u';');
  QString name = semicolon < 0 ? head : head.left(semicolon);
  const qsizetype dot = name.lastIndexOf(u'.');  // "item1.TEL": group prefix
  if (dot >= 0) name = name.mid(dot + 1);
  p.name = name.trimmed().toUpper();
  p.types = typesOf(head);
  return p;
}

// The n-th ";"-separated part (from 1) of a value, unescaped.
QString partAt(const QStringList& parts, int n) {
  return n <= parts.size() ? UnescapeContentText(parts.at(n - 1)) : QString();
}

QString firstPart(const QString& value) { return partAt(SplitContentComponents(value), 1); }

// A URI value, whole: a URI has no components, so its ";" and "," are its
// own (an address book that escaped them as text gets them back too).
QString uriOf(const QString& value) {
  QString v = value;
  v.replace(QLatin1String("\\;"), QLatin1String(";"));
  v.replace(QLatin1String("\\,"), QLatin1String(","));
  return v;
}

// The value in the first empty place of its own kind, else of the related
// kind (a third home number among the work numbers); a value that finds no
// place leaves the earlier ones as they are.
template <std::size_t N, std::size_t M>
void putInFirstEmpty(std::array<QString, N>& own, std::array<QString, M>& related, const QString& value) {
  if (value.isEmpty()) return;
  for (QString& place : own)
    if (place.isEmpty()) {
      place = value;
      return;
    }
  for (QString& place : related)
    if (place.isEmpty()) {
      place = value;
      return;
    }
}

// A telephone number written as a "tel:" URI (RFC 3966) or as text.
QString telephoneNumber(const Property& p) {
  QString number = firstPart(p.value).trimmed();
  if (number.startsWith(QLatin1String("tel:"), Qt::CaseInsensitive)) number = number.mid(4);
  return number;
}

void readAddress(const QString& value, VcardAddress& a) {
  const QStringList parts = SplitContentComponents(value);
  QString street = partAt(parts, 3);
  const qsizetype mark = street.lastIndexOf(kHouseNumberMark);
  a.houseNumber.clear();
  if (mark >= 0) {
    a.houseNumber = street.mid(mark + kHouseNumberMark.size());
    street = street.left(mark);
  }
  a.street = street;
  a.town = partAt(parts, 4);
  if (parts.size() >= 7) {
    a.postcode = partAt(parts, 6);
    a.country = partAt(parts, 7);
  } else {
    // The six-part layout of older exports: street; town; postcode; last.
    a.postcode = partAt(parts, 5);
    a.country = partAt(parts, 6);
  }
}

void readLine(const Property& p, Vcard4& card) {
  const QString& n = p.name;
  const bool home = p.hasType("HOME");
  const bool work = p.hasType("WORK");
  if (n == u"BEGIN" || n == u"END") return;
  if (n == u"N" || n == u"NAME") {
    const QStringList parts = SplitContentComponents(p.value);
    card.familyName = partAt(parts, 1);
    card.givenName = partAt(parts, 2);
    card.additionalNames = partAt(parts, 3);
    card.honorificPrefix = partAt(parts, 4);
    card.honorificSuffix = partAt(parts, 5);
  } else if (n == u"UID") {
    card.identifier = firstPart(p.value);
  } else if (n == u"ORG") {
    card.organisation = firstPart(p.value);
  } else if (n == u"TITLE") {
    card.title = firstPart(p.value);
  } else if (n == u"PHOTO") {
    card.photo = uriOf(p.value);
  } else if (n == u"TEL") {
    const QString number = telephoneNumber(p);
    const bool fax = p.hasType("FAX");
    const bool cell = p.hasType("CELL");
    if (fax) {
      if (home || work) {
        QString& place = home ? card.homeFax : card.workFax;
        if (place.isEmpty()) place = number;
      }
    } else if (cell) {
      // A mobile of neither kind: the home mobiles, which the exchanges read.
      if (work && !home) putInFirstEmpty(card.workMobile, card.homeMobile, number);
      else putInFirstEmpty(card.homeMobile, card.workMobile, number);
    } else if (work && !home) {
      putInFirstEmpty(card.workTelephone, card.homeTelephone, number);
    } else if (home) {
      putInFirstEmpty(card.homeTelephone, card.workTelephone, number);
    }
  } else if (n == u"EMAIL") {
    const QString address = firstPart(p.value).trimmed();
    // One address per property: a line break inside would become a header
    // of its own in a message.
    if (address.contains(u'\n') || address.contains(u'\r'))
      throw ConversionError(QStringLiteral("l'indirizzo e-mail '%1' contiene un a capo.")
                                .arg(WithoutControlCharacters(address)));
    // An address of neither kind (INTERNET only, or no type) joins the home
    // addresses, which the exchanges read.
    if (work && !home) putInFirstEmpty(card.workEmail, card.homeEmail, address);
    else putInFirstEmpty(card.homeEmail, card.workEmail, address);
  } else if (n == u"URL") {
    (home ? card.homeUrl : card.workUrl) = uriOf(p.value);
  } else if (n == u"ADR") {
    readAddress(p.value, home ? card.home : card.work);
  } else if (n == u"LABEL") {
    card.label = firstPart(p.value);
  } else if (n == u"NOTE") {
    card.note = firstPart(p.value);
  } else if (n == u"ROLE") {
    card.role = firstPart(p.value);
  } else if (n == u"GEO") {
    card.geo = uriOf(p.value);
  } else if (n == u"KEY") {
    card.key = firstPart(p.value);
  } else if (n == u"CATEGORIES") {
    card.categories = firstPart(p.value);
  } else if (n == u"REV") {
    card.revision = p.value.section(u'T', 0, 0);
  } else if (n == u"BDAY") {
    card.birthday = p.value.section(u'T', 0, 0);
  }
}

// What a card keeps of the control characters of another address book:
// the line breaks of its note and delivery label, nothing else.
void withoutControlCharacters(Vcard4& c) {
  for (QString* v : {&c.familyName, &c.givenName, &c.additionalNames, &c.honorificPrefix, &c.honorificSuffix,
                     &c.organisation, &c.title, &c.photo, &c.homeFax, &c.workFax, &c.homeUrl, &c.workUrl,
                     &c.identifier, &c.identifierPrefix, &c.role, &c.revision, &c.birthday, &c.key, &c.geo,
                     &c.categories})
    *v = WithoutControlCharacters(*v);
  for (auto* list : {&c.homeTelephone, &c.workTelephone, &c.homeMobile, &c.workMobile})
    for (QString& v : *list) v = WithoutControlCharacters(v);
  for (auto* list : {&c.homeEmail, &c.workEmail})
    for (QString& v : *list) v = WithoutControlCharacters(v);
  for (VcardAddress* a : {&c.home, &c.work})
    for (QString* v : {&a->street, &a->postcode, &a->town, &a->houseNumber, &a->country})
      *v = WithoutControlCharacters(*v);
  for (QString* v : {&c.note, &c.label}) {
    QStringList lines = v->split(u'\n');
    for (QString& line : lines) line = WithoutControlCharacters(line);
    *v = lines.join(u'\n');
  }
}

}  // namespace

QString EscapeVcardValue(const QString& text) { return ReplaceChar(text, u';', u','); }

QString StripVcardSeparators(const QString& text) {
  QString stripped = text;
  stripped.remove(u';');
  stripped.remove(u',');
  return stripped;
}

QString WriteVcard(const Vcard4& c) {
  CardWriter w;
  w.line(QStringLiteral("BEGIN:VCARD"));
  w.line(QStringLiteral("VERSION:4.0"));
  // FN is the one property every vCard 4.0 must carry.
  QString formatted = c.organisation;
  if (formatted.isEmpty() && !c.familyName.isEmpty()) {
    formatted = c.givenName.isEmpty() ? c.familyName : c.givenName + u' ' + c.familyName;
  }
  w.line(QStringLiteral("FN:") + text(formatted));
  if (!c.familyName.isEmpty()) {
    w.line(QStringLiteral("N:") + text(c.familyName) + u';' + text(c.givenName) + u';' +
           text(c.additionalNames) + u';' + text(c.honorificPrefix) + u';' + text(c.honorificSuffix));
  }
  if (!c.categories.isEmpty()) w.line(QStringLiteral("CATEGORIES:") + EscapeContentText(c.categories, true));
  if (!c.homeUrl.isEmpty()) w.line(QStringLiteral("URL;TYPE=HOME:") + uriValue(c.homeUrl));
  if (!c.workUrl.isEmpty()) w.line(QStringLiteral("URL;TYPE=WORK:") + uriValue(c.workUrl));
  w.textLine(QStringLiteral("ORG"), c.organisation);
  w.textLine(QStringLiteral("TITLE"), c.title);
  if (!c.photo.isEmpty()) {
    const QString kind = FileExtension(c.photo);
    w.line(QStringLiteral("PHOTO") + (kind.isEmpty() ? QString() : QStringLiteral(";MEDIATYPE=image/") + kind) + u':' +
           uriValue(c.photo));
  }
  for (const QString& t : c.homeTelephone) w.textLine(QStringLiteral("TEL;TYPE=HOME,VOICE"), t);
  for (const QString& t : c.workTelephone) w.textLine(QStringLiteral("TEL;TYPE=WORK,VOICE"), t);
  w.textLine(QStringLiteral("TEL;TYPE=HOME,FAX"), c.homeFax);
  w.textLine(QStringLiteral("TEL;TYPE=WORK,FAX"), c.workFax);
  for (const QString& t : c.homeMobile) w.textLine(QStringLiteral("TEL;TYPE=HOME,CELL"), t);
  for (const QString& t : c.workMobile) w.textLine(QStringLiteral("TEL;TYPE=WORK,CELL"), t);
  for (const QString& e : c.homeEmail) w.textLine(QStringLiteral("EMAIL;TYPE=HOME"), e);
  for (const QString& e : c.workEmail) w.textLine(QStringLiteral("EMAIL;TYPE=WORK"), e);
  w.address(QStringLiteral("HOME"), c.home);
  w.address(QStringLiteral("WORK"), c.work);
  w.textLine(QStringLiteral("UID"), c.identifierPrefix + c.identifier);
  w.textLine(QStringLiteral("NOTE"), c.note);
  w.textLine(QStringLiteral("ROLE"), c.role);
  if (!c.geo.isEmpty()) {
    const bool hasScheme = c.geo.startsWith(QLatin1String("geo:"), Qt::CaseInsensitive);
    w.line(QStringLiteral("GEO:") + (hasScheme ? QString() : QStringLiteral("geo:")) + uriValue(c.geo));
  }
  w.textLine(QStringLiteral("KEY"), c.key);
  if (!c.revision.isEmpty()) w.line(QStringLiteral("REV:") + text(c.revision) + QStringLiteral("T195243Z"));
  if (!c.birthday.isEmpty()) w.line(QStringLiteral("BDAY:") + text(c.birthday) + QStringLiteral("T195243Z"));
  w.textLine(QStringLiteral("LABEL"), c.label);
  w.line(QStringLiteral("END:VCARD"));
  return w.result();
}

void WriteVcardFile(const QString& path, const QList<Vcard4>& cards) {
  QString content;
  for (const Vcard4& card : cards) content += WriteVcard(card);
  SaveTextFile(path, content, false, TextEncoding::Utf8);
}

QList<Vcard4> ReadVcardFile(const QString& path) {
  if (QFileInfo(path).size() > kMaxVcardFileBytes)
    throw FileError(QStringLiteral("Il file %1 è troppo grande per una rubrica: al massimo %2 MB.")
                        .arg(path)
                        .arg(kMaxVcardFileBytes / (1024 * 1024)));
  const QString text = LoadTextFile(path, false, TextEncoding::Utf8);
  QList<Vcard4> cards;
  const QString begin = QStringLiteral("BEGIN:VCARD");
  const QString end = QStringLiteral("END:VCARD");
  // One pass over the text: each card is found from where the last one ended.
  qsizetype from = 0;
  for (;;) {
    const qsizetype start = text.indexOf(begin, from, Qt::CaseInsensitive);
    if (start < 0 || start - from >= kVcardCardDistance) break;
    const qsizetype contentStart = start + begin.size();
    const qsizetype stop = text.indexOf(end, contentStart, Qt::CaseInsensitive);
    if (stop < 0 || stop == contentStart) break;
    if (cards.size() == kMaxVcards)
      throw FileError(QStringLiteral("Il file %1 contiene più di %2 schede: dividerlo in file più piccoli.")
                          .arg(path)
                          .arg(kMaxVcards));
    Vcard4 record;
    try {
      for (const QString& line : UnfoldContentLines(text.mid(contentStart, stop - contentStart)))
        readLine(parseLine(line), record);
    } catch (const ConversionError& e) {
      // The card named by its place in the file and by the name it carries.
      Vcard4 named;
      for (const QString& line : UnfoldContentLines(text.mid(contentStart, stop - contentStart))) {
        try {
          readLine(parseLine(line), named);
        } catch (const ConversionError&) {
          // the line the refusal is about
        }
      }
      withoutControlCharacters(named);
      QString name = QStringList{named.familyName, named.givenName}.join(u' ').trimmed();
      if (name.isEmpty()) name = named.organisation.trimmed();
      throw ConversionError(QStringLiteral("Il file %1 non è stato importato, nessuna delle sue schede: la scheda %2%3 "
                                           "non è valida perché %4")
                                .arg(QFileInfo(path).fileName())
                                .arg(cards.size() + 1)
                                .arg(name.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(name), e.message()));
    }
    withoutControlCharacters(record);
    cards.append(record);
    from = stop + end.size();
  }
  return cards;
}

}  // namespace core
