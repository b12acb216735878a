// Access DDL (CREATE/ALTER/DROP) to SQLite, and the declared types that let
// the dataset recover each column's Jet kind. The mapping is in AccessSql.h.
#include "platform/archive/AccessSql.h"
#include "platform/archive/SqlRewrite.h"

#include <QHash>
#include <QLocale>
#include <cmath>
#include <optional>

namespace archive::sql {

namespace {

// Jet type names (and their synonyms) to kinds.
const QHash<QString, FieldKind>& jetTypes() {
  // Built once on first use. The keys are lower case, so a caller must lower the type name before
  // it looks it up, as column() does.
  static const QHash<QString, FieldKind> map = [] {
    QHash<QString, FieldKind> m;
    auto add = [&](FieldKind k, std::initializer_list<const char*> names) {
      for (const char* n : names) m.insert(QString::fromLatin1(n), k);
    };
    add(FieldKind::String, {"text", "varchar", "char", "character", "alphanumeric", "string", "nvarchar", "nchar"});
    add(FieldKind::Memo, {"memo", "longtext", "longchar", "note", "ntext"});
    add(FieldKind::Byte, {"byte", "tinyint", "integer1"});
    add(FieldKind::SmallInt, {"short", "smallint", "integer2"});
    // Here "integer" is a plain long integer, which declaredType writes as INT. The word INTEGER
    // in a declared type is kept for the autonumber.
    add(FieldKind::Integer, {"long", "int", "integer", "integer4"});
    add(FieldKind::Single, {"single", "real", "float4", "ieeesingle"});
    // The exact numeric types of Access become doubles too, so DECIMAL(10,2) is declared DOUBLE
    // and its precision is not kept.
    add(FieldKind::Float, {"double", "float", "float8", "ieeedouble", "number", "numeric", "decimal", "dec"});
    add(FieldKind::Currency, {"currency", "money"});
    add(FieldKind::DateTime, {"datetime", "date", "time", "timestamp"});
    add(FieldKind::Boolean, {"yesno", "bit", "logical", "logical1", "boolean"});
    add(FieldKind::AutoInc, {"counter", "autoincrement", "identity"});
    add(FieldKind::Blob, {"longbinary", "oleobject", "general", "image", "binary", "varbinary"});
    return m;
  }();
  return map;
}

// Each kind gets a first word of its own, and kindFromDeclaredType reads the kind back from that
// word. A changed or added type must be changed in both, or existing columns come back as another
// kind. Unknown gives an empty type.
QString declaredType(FieldKind kind, int size) {
  switch (kind) {
    // The size has no effect in SQLite, which does not enforce it. It is written so that
    // sizeFromDeclaredType can find it again.
    case FieldKind::String: return QStringLiteral("VARCHAR(%1) COLLATE %2").arg(size).arg(QLatin1String(kNoCaseCollation));
    case FieldKind::Memo: return QStringLiteral("LONGTEXT COLLATE %1").arg(QLatin1String(kNoCaseCollation));
    case FieldKind::Byte: return QStringLiteral("TINYINT");
    case FieldKind::SmallInt: return QStringLiteral("SMALLINT");
    case FieldKind::Integer: return QStringLiteral("INT");
    case FieldKind::Single: return QStringLiteral("REAL");
    case FieldKind::Float: return QStringLiteral("DOUBLE");
    case FieldKind::Currency: return QStringLiteral("CURRENCY");
    case FieldKind::DateTime: return QStringLiteral("DATETIME");
    case FieldKind::Boolean: return QStringLiteral("BIT");
    // SQLite makes a primary key column the rowid's alias when its type is exactly INTEGER, so INT
    // would not number the rows by itself.
    case FieldKind::AutoInc: return QStringLiteral("INTEGER");
    case FieldKind::Blob: return QStringLiteral("LONGBLOB");
    case FieldKind::Unknown: break;
  }
  return {};
}

// Quotes a name for SQLite, with each inner quote doubled: a"b becomes "a""b". Words that SQLite
// reserves can then be names as well.
QString quoteName(const QString& name) {
  QString q = name;
  q.replace(u'"', QStringLiteral("\"\""));
  return u'"' + q + u'"';
}

// A recursive descent over the statement's top-level nodes, where a parenthesised part is one node
// with children. pos_ moves over the top level, while the parts inside a group are read with
// indexes of their own. One object translates one statement, as pos_ is not set back.
class Ddl {
 public:
  Ddl(const std::vector<Token>& tokens, const QString& statement)
      : nodes_(buildTree(tokens)), statement_(statement) {}

  // Chooses the statement by its first words. word() steps past a word when it matches, so each
  // test starts where the last match ended. fail() does not return, so no branch runs on into the
  // next.
  QString translate() {
    if (word(u"create")) {
      if (word(u"table")) return createTable();
      // Read after TABLE has been tried, so CREATE UNIQUE TABLE ends in the error below.
      const bool unique = word(u"unique");
      if (word(u"index")) return createIndex(unique);
      fail(QStringLiteral("CREATE TABLE or CREATE [UNIQUE] INDEX expected"));
    }
    if (word(u"drop")) {
      if (word(u"table")) {
        const QString name = nameAt();
        end();
        return QStringLiteral("DROP TABLE ") + quoteName(name);
      }
      if (word(u"index")) {
        const QString index = nameAt();
        expect(u"on");
        const QString table = nameAt();
        end();
        // Index names are unique in the whole database in SQLite but within a table in Access, so
        // the table's name goes in front: ByName on Clients is "Clients_ByName". createIndex must
        // build the name in the same way, or the index is not found here.
        return QStringLiteral("DROP INDEX ") + quoteName(table + u'_' + index);
      }
      fail(QStringLiteral("DROP TABLE or DROP INDEX expected"));
    }
    expect(u"alter");
    expect(u"table");
    const QString table = nameAt();
    if (word(u"add")) {
      if (at(u"constraint") || at(u"primary") || at(u"unique") || at(u"foreign"))
        fail(QStringLiteral("ALTER TABLE ... ADD CONSTRAINT is not supported"));
      // COLUMN is optional, so the result is not looked at.
      word(u"column");
      // All that is left is the column's definition. No end() is needed after it, as column()
      // refuses whatever it cannot read.
      Nodes def(nodes_.begin() + long(pos_), nodes_.end());
      pos_ = nodes_.size();
      Column c = column(def);
      // An autonumber has to be the table's INTEGER PRIMARY KEY, and SQLite cannot add a primary
      // key or a UNIQUE column to an existing table. Both are refused here with a message that
      // says so.
      if (c.kind == FieldKind::AutoInc) fail(QStringLiteral("an autonumber column cannot be added to a table"));
      if (c.primaryKey || c.unique) fail(QStringLiteral("ALTER TABLE ... ADD cannot add a key column"));
      return QStringLiteral("ALTER TABLE %1 ADD COLUMN %2").arg(quoteName(table), c.render());
    }
    if (word(u"drop")) {
      if (at(u"constraint")) fail(QStringLiteral("ALTER TABLE ... DROP CONSTRAINT is not supported"));
      word(u"column");
      const QString name = nameAt();
      end();
      return QStringLiteral("ALTER TABLE %1 DROP COLUMN %2").arg(quoteName(table), quoteName(name));
    }
    if (at(u"alter")) fail(QStringLiteral("ALTER TABLE ... ALTER COLUMN is not supported"));
    fail(QStringLiteral("ALTER TABLE ... ADD or DROP expected"));
  }

 private:
  // One column as read by column(). createTable may still change its key flags before render()
  // writes it, so nothing is turned into SQL text before then but the default and the reference.
  struct Column {
    QString name;
    FieldKind kind = FieldKind::Unknown;
    // The size of a text column declared without one; render() uses it for the String kind alone.
    int size = 255;
    bool notNull = false;
    bool primaryKey = false;
    bool unique = false;
    // Already SQLite text, quoted or bracketed as DEFAULT needs it; empty when the column has
    // none.
    QString defaultValue;
    QString references;

    QString render() const {
      QString out = quoteName(name) + u' ' + declaredType(kind, size);
      // AUTOINCREMENT is accepted by SQLite just after INTEGER PRIMARY KEY. The early return
      // leaves out any NOT NULL, DEFAULT, UNIQUE or REFERENCES read for the column. createTable
      // sets primaryKey on the autonumber before it gets here.
      if (kind == FieldKind::AutoInc) return out + (primaryKey ? QStringLiteral(" PRIMARY KEY AUTOINCREMENT") : QString());
      if (primaryKey) out += QStringLiteral(" PRIMARY KEY");
      if (kind == FieldKind::Boolean) {
        // A yes/no column holds no Null: with ON CONFLICT REPLACE, SQLite puts the column's
        // default in place of a NULL written to it. That takes a default that is not NULL, hence
        // the 0 when none was given.
        out += QStringLiteral(" NOT NULL ON CONFLICT REPLACE DEFAULT ") + (defaultValue.isEmpty() ? QStringLiteral("0") : defaultValue);
      } else {
        if (notNull) out += QStringLiteral(" NOT NULL");
        if (!defaultValue.isEmpty()) out += QStringLiteral(" DEFAULT ") + defaultValue;
      }
      if (unique) out += QStringLiteral(" UNIQUE");
      if (!references.isEmpty()) out += QStringLiteral(" REFERENCES ") + references;
      return out;
    }
  };

  [[noreturn]] void fail(const QString& message) const { translationError(message, statement_); }

  // Looks without moving; word() is the same test, but steps past the word when it matches.
  bool at(QStringView w) const { return pos_ < nodes_.size() && nodes_[pos_].isWord(w); }
  bool word(QStringView w) {
    if (!at(w)) return false;
    ++pos_;
    return true;
  }
  void expect(QStringView w) {
    if (!word(w)) fail(QStringLiteral("%1 expected").arg(w.toString().toUpper()));
  }
  // Called once a statement has been read whole, so that a clause not understood is an error and
  // not dropped without a word.
  void end() const {
    if (pos_ != nodes_.size()) fail(QStringLiteral("unexpected text at the end of the statement"));
  }
  static bool isNameNode(const Node& n) {
    return !n.group && (n.token.kind == TokenKind::Word || n.token.kind == TokenKind::QuotedName);
  }
  QString nameAt() {
    if (pos_ >= nodes_.size() || !isNameNode(nodes_[pos_])) fail(QStringLiteral("a name is expected"));
    return nodes_[pos_++].token.text;
  }
  // The names of a bracketed list, quoted again for SQLite: (Name desc, Code) gives ("Name" DESC,
  // "Code"). With allowOrder, used for an index, a name may be followed by ASC or DESC; without it
  // each item is the name alone. The caller steps past the group itself.
  QString nameList(const Node& group, bool allowOrder) const {
    if (!group.group) fail(QStringLiteral("a parenthesised column list is expected"));
    QStringList out;
    for (const Nodes& item : splitCommas(group.children)) {
      if (item.empty() || !isNameNode(item[0]) || item.size() > (allowOrder ? 2u : 1u))
        fail(QStringLiteral("a column name is expected in the list"));
      QString c = quoteName(item[0].token.text);
      if (item.size() == 2) {
        if (!item[1].isWord(u"asc") && !item[1].isWord(u"desc")) fail(QStringLiteral("ASC or DESC expected"));
        c += u' ' + item[1].token.text.toUpper();
      }
      out << c;
    }
    return u'(' + out.join(QStringLiteral(", ")) + u')';
  }

  // A DEFAULT as its column stores it. Into a yes/no, date or number
  // column a literal (a number, a text, a date, True, False or Null, after
  // its signs, in brackets or not) is converted now by the routine of every
  // write (storedValue), refused naming the column as an INSERT of it is;
  // an expression goes through the column's store function, so that each
  // value it gives is converted alike. Any other column takes it as written.
  QString defaultText(const Nodes& expr, const Column& c) const {
    // Reached when DEFAULT is the last word, or when an attribute such as NOT comes straight after
    // it.
    if (expr.empty()) fail(QStringLiteral("DEFAULT needs a value"));
    std::vector<Token> tokens;
    // rewriteLexical works on a flat run of tokens, so the tree is flattened, rewritten and built
    // again before it is looked at.
    collect(expr, tokens);
    Nodes e = buildTree(rewriteLexical(tokens, statement_));
    const char* store = storeFunction(c.kind);
    if (store) {
      // Tried before rewriteExpression changes the tree. A literal is settled when the table is
      // made, so a bad default fails here and not at the first insert that uses it.
      if (const std::optional<WrittenValue> written = literalOf(e)) {
        const StoredValue stored = storedValue(c.kind, *written);
        if (stored.outcome != StoredValue::Outcome::Stored)
          throw ArchiveError(storedValueRefusal(stored, c.kind, givenText(*written), c.name), statement_);
        return storedLiteral(stored.value, c.kind);
      }
    }
    rewriteExpression(e, statement_);
    const QString text = render(e);
    if (store) {
      // The column's name is passed to the store function as an SQL text, so a quote in it is
      // doubled: L'anno is written 'L''anno'.
      QString column = c.name;
      column.replace(u'\'', QStringLiteral("''"));
      // SQLite takes a function call as a default just in brackets, hence the outer pair. The
      // three texts go into one arg() call, as chained calls would also replace a %1 found inside
      // the expression.
      return QStringLiteral("(%1('%2', %3))").arg(QLatin1String(store), column, text);
    }
    // For a column with no store function. SQLite takes a literal or a signed number bare and
    // wants anything else in brackets: -5 stays -5, while 1 + 2 is put between brackets.
    const bool literal = (e.size() == 1 && !e[0].group &&
                          (e[0].token.kind == TokenKind::Number || e[0].token.kind == TokenKind::String ||
                           e[0].token.kind == TokenKind::Raw || e[0].token.kind == TokenKind::Date ||
                           e[0].isWord(u"null"))) ||
                         (e.size() == 2 && (e[0].isOperator(u"-") || e[0].isOperator(u"+")) &&
                          e[1].token.kind == TokenKind::Number);
    return literal ? text : u'(' + text + u')';
  }

  // The value a literal DEFAULT writes: a number, True or False (already
  // -1 and 0) after any signs, a text, a date (its storage form) or Null,
  // each in any number of brackets; nullopt for an expression.
  static std::optional<WrittenValue> literalOf(const Nodes& expr) {
    // Takes off brackets that enclose the whole value, so ((5)) is read as 5. A CASE group is
    // kept, being an expression. Brackets after a sign are not opened: -(5) is treated as an
    // expression.
    const Nodes* e = &expr;
    while (e->size() == 1 && (*e)[0].group && !isCaseGroup((*e)[0])) e = &(*e)[0].children;
    std::size_t i = 0;
    bool negative = false;
    // Each minus turns the sign over and a plus leaves it: two minuses before 5 give 5, and -+5
    // gives -5.
    for (; i < e->size() && ((*e)[i].isOperator(u"-") || (*e)[i].isOperator(u"+")); ++i)
      negative = negative != (*e)[i].isOperator(u"-");
    // Exactly one plain token must follow the signs. This also turns away an empty list, where i +
    // 1 is 1 and the size 0.
    if (i + 1 != e->size() || (*e)[i].group) return std::nullopt;
    const Token& t = (*e)[i].token;
    const bool signs = i > 0;
    WrittenValue v;
    if (t.kind == TokenKind::Number || (t.kind == TokenKind::Raw && (t.text == QString::number(kJetTrue) ||
                                                                     t.text == QString::number(kJetFalse)))) {
      bool ok = false;
      // Whole numbers are tried first, as a double would lose digits beyond 2^53. Texts such as
      // 2.5 or 1e3 fail here and are read as reals below.
      const qint64 whole = t.text.toLongLong(&ok);
      if (ok) {
        v.type = WrittenValue::Type::Whole;
        // The sign applies to True as well: its token is already -1, so -True gives 1.
        v.whole = negative ? -whole : whole;
        return v;
      }
      const double real = t.text.toDouble(&ok);
      if (!ok || !std::isfinite(real)) return std::nullopt;
      v.type = WrittenValue::Type::Real;
      v.real = negative ? -real : real;
      return v;
    }
    // A sign before a text, a date or Null is a calculation and not a literal, so it is left to
    // the expression path.
    if (signs) return std::nullopt;
    if (t.kind == TokenKind::String || t.kind == TokenKind::Date) {
      v.type = WrittenValue::Type::Text;
      v.text = t.text;
      return v;
    }
    // Null is the value as it was constructed, with no type set.
    if (t.isWord(u"null")) return v;
    return std::nullopt;
  }

  // A written value as an INSERT's refusal shows it.
  static QString givenText(const WrittenValue& v) {
    switch (v.type) {
      case WrittenValue::Type::Whole: return QString::number(v.whole);
      case WrittenValue::Type::Real: return QString::number(v.real, 'g', 15);
      case WrittenValue::Type::Text: return v.text;
      case WrittenValue::Type::Null: break;
    }
    return {};
  }

  // A stored value as SQLite's DEFAULT literal; Null is a yes/no column's 0.
  static QString storedLiteral(const WrittenValue& v, FieldKind kind) {
    switch (v.type) {
      // NULL as the default of a yes/no column would leave ON CONFLICT REPLACE nothing to put in
      // place of a NULL.
      case WrittenValue::Type::Null: return kind == FieldKind::Boolean ? QStringLiteral("0") : QStringLiteral("NULL");
      case WrittenValue::Type::Whole: return QString::number(v.whole);
      // The shortest digits that read back as the same double, so the default loses nothing;
      // givenText, made for a message, stops at 15 digits.
      case WrittenValue::Type::Real: return QString::number(v.real, 'g', QLocale::FloatingPointShortest);
      case WrittenValue::Type::Text: {
        QString q = v.text;
        q.replace(u'\'', QStringLiteral("''"));
        return u'\'' + q + u'\'';
      }
    }
    return {};
  }

  // Writes the tree out depth first, putting back the brackets that each group stands for, so that
  // building it again gives the same nesting.
  static void collect(const Nodes& nodes, std::vector<Token>& out) {
    for (const Node& n : nodes) {
      if (n.group) {
        out.push_back(Token{TokenKind::Punct, QStringLiteral("("), 0});
        collect(n.children, out);
        out.push_back(Token{TokenKind::Punct, QStringLiteral(")"), 0});
      } else {
        out.push_back(n.token);
      }
    }
  }

  // Leaves i past what it has read, so the caller goes on from there. The column list is optional,
  // and without it SQLite refers to the other table's primary key. A clause such as ON DELETE is
  // not read here, and both callers refuse it as unexpected text.
  QString referencesAt(const Nodes& def, size_t& i) const {
    if (i >= def.size() || !isNameNode(def[i])) fail(QStringLiteral("REFERENCES needs a table"));
    QString out = quoteName(def[i++].token.text);
    if (i < def.size() && def[i].group) out += u' ' + nameList(def[i++], false);
    return out;
  }

  // Reads name, type and optional size in that order, then the attributes in any order. Name and
  // kind must be set before a DEFAULT is met, as defaultText converts by the kind and names the
  // column in its errors.
  Column column(const Nodes& def) const {
    Column c;
    if (def.size() < 2 || !isNameNode(def[0]) || !isNameNode(def[1]))
      fail(QStringLiteral("a column needs a name and a type"));
    c.name = def[0].token.text;
    const QString type = def[1].token.text.toLower();
    const auto it = jetTypes().constFind(type);
    if (it == jetTypes().constEnd()) fail(QStringLiteral("unknown column type %1").arg(def[1].token.text));
    c.kind = *it;
    size_t i = 2;
    // DOUBLE PRECISION is two words; the type table knows the first.
    if (type == u"double" && i < def.size() && def[i].isWord(u"precision")) ++i;
    if (i < def.size() && def[i].group) {
      const std::vector<Nodes> args = splitCommas(def[i].children);
      for (const Nodes& a : args)
        if (a.size() != 1 || a[0].token.kind != TokenKind::Number) fail(QStringLiteral("a type size must be a number"));
      // What brackets may hold depends on the kind: a text takes one size from 1 to 255, an
      // autonumber takes (1, 1), and float and binary kinds take numbers that are then ignored.
      // For the other kinds, as in LONG(4), brackets are an error.
      if (c.kind == FieldKind::String) {
        c.size = args[0][0].token.text.toInt();
        if (args.size() != 1 || c.size < 1 || c.size > 255) fail(QStringLiteral("TEXT(n) takes a size from 1 to 255"));
      } else if (c.kind == FieldKind::AutoInc) {
        if (args.size() != 2 || args[0][0].token.text != u"1" || args[1][0].token.text != u"1")
          fail(QStringLiteral("an autonumber starts at 1 and counts by 1 here"));
      } else if (c.kind != FieldKind::Float && c.kind != FieldKind::Blob) {
        fail(QStringLiteral("the type %1 takes no size").arg(def[1].token.text));
      }
      ++i;
    }
    // The words that end a DEFAULT expression. Just the top level is tested, so a NULL inside
    // brackets, as in (x IS NULL), does not cut the expression short.
    auto attributeStart = [&](size_t k) {
      return def[k].isWord(u"not") || def[k].isWord(u"null") || def[k].isWord(u"constraint") || def[k].isWord(u"primary") ||
             def[k].isWord(u"unique") || def[k].isWord(u"references") || def[k].isWord(u"with");
    };
    while (i < def.size()) {
      if (def[i].isWord(u"not") && i + 1 < def.size() && def[i + 1].isWord(u"null")) {
        c.notNull = true;
        i += 2;
      } else if (def[i].isWord(u"null")) {
        ++i;
      } else if (def[i].isWord(u"default")) {
        // DEFAULT Null: the Null is the value.
        size_t k = ++i;
        // NULL also starts an attribute, so it is stepped over first. In DEFAULT Null NOT NULL the
        // value is the first Null, the scan stops at NOT, and the next turn reads NOT NULL.
        if (k < def.size() && def[k].isWord(u"null")) ++k;
        while (k < def.size() && !attributeStart(k)) ++k;
        c.defaultValue = defaultText(Nodes(def.begin() + long(i), def.begin() + long(k)), c);
        i = k;
      } else if (def[i].isWord(u"constraint")) {
        i += 2;  // the constraint's name: SQLite names column constraints itself
      } else if (def[i].isWord(u"primary") && i + 1 < def.size() && def[i + 1].isWord(u"key")) {
        c.primaryKey = true;
        i += 2;
      } else if (def[i].isWord(u"unique")) {
        c.unique = true;
        ++i;
      } else if (def[i].isWord(u"references")) {
        ++i;
        c.references = referencesAt(def, i);
      } else if (def[i].isWord(u"with") && i + 1 < def.size() &&
                 (def[i + 1].isWord(u"compression") || def[i + 1].isWord(u"comp"))) {
        i += 2;  // Jet's Unicode compression: nothing to do
      } else {
        fail(QStringLiteral("unexpected text in the definition of column %1").arg(c.name));
      }
    }
    return c;
  }

  // Reads all the definitions before writing any, for two reasons: an autonumber found late can
  // change the keys of earlier columns, and SQLite wants every column ahead of the table
  // constraints, which may be mixed here.
  QString createTable() {
    const QString table = nameAt();
    if (pos_ >= nodes_.size() || !nodes_[pos_].group) fail(QStringLiteral("CREATE TABLE needs its columns in parentheses"));
    const Node& body = nodes_[pos_++];
    end();
    std::vector<Column> columns;
    struct Constraint {
      QString name;
      QString kind;  // PRIMARY KEY, UNIQUE, FOREIGN KEY
      QStringList columns;
      QString rest;
    };
    std::vector<Constraint> constraints;
    for (const Nodes& def : splitCommas(body.children)) {
      if (def.empty()) fail(QStringLiteral("an empty column definition"));
      size_t i = 0;
      Constraint k;
      if (def[0].isWord(u"constraint")) {
        if (def.size() < 2 || !isNameNode(def[1])) fail(QStringLiteral("CONSTRAINT needs a name"));
        k.name = def[1].token.text;
        i = 2;
      }
      // i is 2 when a CONSTRAINT name was read. Without a name, the first word alone tells a table
      // constraint from a column.
      const bool isConstraint = i == 2 || def[0].isWord(u"primary") || def[0].isWord(u"unique") || def[0].isWord(u"foreign");
      if (!isConstraint) {
        columns.push_back(column(def));
        continue;
      }
      if (i < def.size() && def[i].isWord(u"primary") && i + 1 < def.size() && def[i + 1].isWord(u"key")) {
        k.kind = QStringLiteral("PRIMARY KEY");
        i += 2;
      } else if (i < def.size() && def[i].isWord(u"unique")) {
        k.kind = QStringLiteral("UNIQUE");
        i += 1;
      } else if (i < def.size() && def[i].isWord(u"foreign") && i + 1 < def.size() && def[i + 1].isWord(u"key")) {
        k.kind = QStringLiteral("FOREIGN KEY");
        i += 2;
      } else {
        fail(QStringLiteral("PRIMARY KEY, UNIQUE or FOREIGN KEY expected"));
      }
      if (i >= def.size() || !def[i].group) fail(QStringLiteral("a constraint needs its columns in parentheses"));
      for (const Nodes& item : splitCommas(def[i].children)) {
        if (item.empty() || !isNameNode(item[0])) fail(QStringLiteral("a column name is expected in the constraint"));
        k.columns << item[0].token.text;
      }
      ++i;
      if (k.kind == u"FOREIGN KEY") {
        if (i >= def.size() || !def[i].isWord(u"references")) fail(QStringLiteral("REFERENCES expected"));
        ++i;
        k.rest = QStringLiteral(" REFERENCES ") + referencesAt(def, i);
      }
      if (i != def.size()) fail(QStringLiteral("unexpected text in a constraint"));
      constraints.push_back(k);
    }
    // An autonumber is the rowid: it becomes the primary key, and a primary
    // key on other columns stays their unique key.
    int counters = 0;
    // Points into columns, so no column may be added once it is set.
    Column* counter = nullptr;
    for (Column& c : columns)
      if (c.kind == FieldKind::AutoInc) {
        ++counters;
        counter = &c;
      }
    if (counters > 1) fail(QStringLiteral("a table has at most one autonumber column"));
    if (counter) {
      // Id COUNTER with Code TEXT(5) PRIMARY KEY makes Id the primary key and Code NOT NULL
      // UNIQUE. The NOT NULL is needed because UNIQUE in SQLite lets any number of NULLs in.
      for (Column& c : columns)
        if (&c != counter && c.primaryKey) {
          c.primaryKey = false;
          c.unique = true;
          c.notNull = true;
        }
      for (auto it = constraints.begin(); it != constraints.end();) {
        if (it->kind == u"PRIMARY KEY") {
          // A primary key on the autonumber alone is dropped, as the column writes its own and
          // SQLite refuses a second one. Any other, such as (Id, Code), stays as UNIQUE. Names are
          // compared without case, as SQLite does.
          if (it->columns.size() == 1 && it->columns[0].compare(counter->name, Qt::CaseInsensitive) == 0) {
            it = constraints.erase(it);
            continue;
          }
          it->kind = QStringLiteral("UNIQUE");
        }
        ++it;
      }
      counter->primaryKey = true;
    }
    QStringList parts;
    for (const Column& c : columns) parts << c.render();
    for (const Constraint& k : constraints) {
      QStringList cols;
      for (const QString& c : k.columns) cols << quoteName(c);
      parts << (k.name.isEmpty() ? QString() : QStringLiteral("CONSTRAINT ") + quoteName(k.name) + u' ') + k.kind + QStringLiteral(" (") +
                   cols.join(QStringLiteral(", ")) + u')' + k.rest;
    }
    return QStringLiteral("CREATE TABLE %1 (%2)").arg(quoteName(table), parts.join(QStringLiteral(", ")));
  }

  // The index is named table_index, as DROP INDEX expects to find it. WITH PRIMARY makes it
  // unique, since SQLite cannot add a primary key through an index; IGNORE NULL is accepted and
  // adds nothing to the SQL.
  QString createIndex(bool unique) {
    const QString index = nameAt();
    expect(u"on");
    const QString table = nameAt();
    if (pos_ >= nodes_.size()) fail(QStringLiteral("CREATE INDEX needs its columns in parentheses"));
    const QString cols = nameList(nodes_[pos_++], true);
    if (word(u"with")) {
      while (pos_ < nodes_.size()) {
        if (word(u"primary")) unique = true;
        else if (word(u"ignore")) expect(u"null");
        else if (at(u"disallow")) fail(QStringLiteral("WITH DISALLOW NULL is not supported"));
        else fail(QStringLiteral("PRIMARY or IGNORE NULL expected after WITH"));
      }
    }
    end();
    return QStringLiteral("CREATE %1INDEX %2 ON %3 %4")
        .arg(unique ? QStringLiteral("UNIQUE ") : QString(), quoteName(table + u'_' + index), quoteName(table), cols);
  }

  // The top-level nodes of the statement; pos_ is the next one to read and equals their number
  // when all are read. statement_ is the text as written, for error messages.
  Nodes nodes_;
  QString statement_;
  size_t pos_ = 0;
};

}  // namespace

QString translateDdl(const std::vector<Token>& tokens, const QString& statement) {
  return Ddl(tokens, statement).translate();
}

// The inverse of declaredType for its own types, which are matched by first word: VARCHAR(50)
// COLLATE ... is cut at the bracket and gives String. Other declarations fall through to tests on
// the whole text.
FieldKind kindFromDeclaredType(const QString& declaredType) {
  QString t = declaredType.trimmed().toUpper();
  if (t.isEmpty()) return FieldKind::Unknown;
  qsizetype cut = 0;
  while (cut < t.size() && t[cut] != u' ' && t[cut] != u'(') ++cut;
  const QString base = t.left(cut);
  static const QHash<QString, FieldKind> exact = {
      {QStringLiteral("INTEGER"), FieldKind::AutoInc},   {QStringLiteral("TINYINT"), FieldKind::Byte},
      {QStringLiteral("SMALLINT"), FieldKind::SmallInt}, {QStringLiteral("INT"), FieldKind::Integer},
      {QStringLiteral("REAL"), FieldKind::Single},       {QStringLiteral("DOUBLE"), FieldKind::Float},
      {QStringLiteral("CURRENCY"), FieldKind::Currency}, {QStringLiteral("BIT"), FieldKind::Boolean},
      {QStringLiteral("DATETIME"), FieldKind::DateTime}, {QStringLiteral("VARCHAR"), FieldKind::String},
      {QStringLiteral("LONGTEXT"), FieldKind::Memo},     {QStringLiteral("LONGBLOB"), FieldKind::Blob},
  };
  const auto it = exact.constFind(base);
  if (it != exact.constEnd()) return *it;
  // Tables not made by the translated DDL: SQLite's affinity rules.
  if (t.contains(u"INT")) return FieldKind::Integer;
  // The order decides when several words match: INT is tested before CHAR, as SQLite does. BIGINT
  // gives Integer, NVARCHAR(20) String, and TIMESTAMP reaches the date test below. A type with
  // none of these words, such as DECIMAL(10,2), is Unknown.
  if (t.contains(u"CHAR") || t.contains(u"CLOB") || t.contains(u"TEXT")) return FieldKind::String;
  if (t.contains(u"BLOB")) return FieldKind::Blob;
  if (t.contains(u"REAL") || t.contains(u"FLOA") || t.contains(u"DOUB")) return FieldKind::Float;
  if (t.contains(u"DATE") || t.contains(u"TIME")) return FieldKind::DateTime;
  if (t.contains(u"BOOL")) return FieldKind::Boolean;
  return FieldKind::Unknown;
}

// The n of a text type: VARCHAR(50) COLLATE ... gives 50. It is 0 when there are no brackets, when
// they hold anything but one whole number, as in (10,2), or when the kind is not String.
int sizeFromDeclaredType(const QString& declaredType) {
  const int open = int(declaredType.indexOf(u'('));
  const int close = int(declaredType.indexOf(u')', open + 1));
  if (open < 0 || close < 0) return 0;
  bool ok = false;
  const int n = declaredType.mid(open + 1, close - open - 1).trimmed().toInt(&ok);
  return ok && kindFromDeclaredType(declaredType) == FieldKind::String ? n : 0;
}

}  // namespace archive::sql
