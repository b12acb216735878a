#pragma once
// Access SQL (Jet 4.0 dialect) translated to SQLite, and the Jet functions,
// collation and type mapping that the translated text relies on.
// Internal to platform/archive.
//
// What translate() rewrites (on tokens, never on raw text):
//   #m/d/yyyy [h:n:s | h.n.s]#   -> 'yyyy-mm-dd hh:mm:ss' (the storage form)
//   True/Yes, False/No           -> -1, 0
//   "text"                       -> 'text'        [Name] -> "Name"
//   a & b & c                    -> jet_concat(a, b, c) (Null as "", dates dd/mm/yyyy,
//                                   numbers with the decimal comma)
//   a * b / c                    -> jet_chain('*/', a, b, c): left to right, / in floating
//                                   point, x / 0 (0 / 0 too) Jet's "Divisione per zero" as
//                                   x \ 0 and x Mod 0 are; Null divided stays Null
//   a \ b \ c                    -> jet_chain('\\', a, b, c): both rounded to whole Longs, the
//                                   quotient cut towards zero; after * and /, before Mod
//   a ^ b ^ c                    -> jet_chain('^^', a, b, c), before every other operator and
//                                   a sign (-2 ^ 2 = -4), left to right
//   a + b - c, a Mod b           -> jet_chain('+-', a, b, c), jet_chain('%', a, b) (Jet's
//                                   precedence: * / before Mod before + -; each run of one
//                                   precedence one call, left to right, past kChainOperands
//                                   operands calls of calls): a date and a number give a date
//                                   (Data + 1 is the next day), two dates their difference in
//                                   days, two texts join ('a' + 'b'), a numeric text counts as
//                                   its number, any other text is Jet's "Tipo non corrispondente"
//                                   error; a whole result past 64 bits goes on in floating point;
//                                   Mod rounds its operands to Longs first (7.5 Mod 2 = 0)
//   -x                           -> jet_chain('-', 0, x): a sign is Jet's operator too, a numeric
//                                   text its number (-'2,5' = -2.5), any other text "Tipo non
//                                   corrispondente"; -1 as written and a plus alone stay
//   Table!Field                  -> Table.Field
//   'text', Left(...), a & b ... -> ... COLLATE JETNOCASE: a text literal and the result of a
//                                   function that gives text, so that every comparison of
//                                   texts ignores case as Jet's does, computed values
//                                   (Left(Nome, 3) = 'ros', Chr(97) = Chr(65)), literals
//                                   ('A' = 'a'), a UNION or DISTINCT of them and the columns
//                                   of a saved query made of them included
//   x = y (<>, <, >, <=, >=, In, Between) of two values neither a column nor collated
//                                -> x COLLATE JETNOCASE = y (a column keeps its own, and its index)
//   x = y (<>, <, >, <=, >=, In, Between, a simple CASE's WHEN) of values whose kinds may differ
//                                -> each value between comments holding its kind hint, which the
//                                   connection reads once it knows the columns' kinds (comparedForms):
//                                   a text beside numbers jet_cmpnum(x) (a numeric text in the
//                                   workstation's format its number, any other "Tipo non
//                                   corrispondente"), a text or a number beside dates jet_cmpdate(x)
//                                   (W > 5 -> jet_cmpnum(W) > 5, Data > '31/12/2025' -> Data >
//                                   jet_cmpdate('31/12/2025')); values of one kind stay as written,
//                                   and so does the index of a column compared
//   IIf(c, T, U), Nz(U, T), CASE ... THEN T ... END of columns or sub-selects
//                                -> each of them COLLATE JETNOCASE, which SQLite gives the
//                                   choice only so (DISTINCT, UNION, Min, Max of it without case)
//   f(...) COLLATE JETNOCASE of no column -> likely(f(...) COLLATE JETNOCASE): the call stays
//                                   where it stands, never computed before the first row
//                                   outside the branch it is in
//   CASE [x] WHEN ... THEN ... ELSE ... END
//                                -> as written, one operand: it yields its THEN and ELSE
//                                   values (one that is a comparison -1), never a truth value
//   GROUP BY / ORDER BY expr     -> expr COLLATE JETNOCASE for a computed key (a plain column
//                                   keeps its declared collation and its index)
//   a > b (and =, <>, And, Or, Not, Like, Is, In, Between) as a result column, an argument or
//   an operand of a comparison or an arithmetic operator, in any number of brackets
//                                -> -(a > b): -1 for true, as Jet gives
//   a = b > c, comparisons one after the other -> - (a = b) > c: left to right, as Jet reads them
//   a And b, Or, Not, Xor, Eqv, Imp -> SQLite's AND, OR, NOT where every operand is a truth
//                                   value (a comparison, True, False) or in a condition where
//                                   they answer alike; else jet_logic('AA', a, b, c), jet_not(a):
//                                   bit by bit on whole Longs (12 And 10 = 8, Not 5 = -6)
//   x > ALL (SELECT c ...), x = ANY | SOME (SELECT c ...)
//                                -> (SELECT CASE WHEN min | max(x > c) ... FROM (SELECT c ...)) = 1:
//                                   against every row (none included) or one at least, an unknown
//                                   comparison leaving the answer Null as Jet's does
//   SELECT TOP n ... ORDER BY k  -> ... ORDER BY k with k as hidden last columns ("jet_top_1"
//                                   ..., Translated::hiddenColumns, topRows): read through the
//                                   index of k up to the n-th row and the rows tied with it
//                                   (TopTies.h); subqueries, UNION members, DISTINCT and TOP
//                                   without ORDER BY -> ... LIMIT n
//   INSERT ... VALUES, INSERT ... SELECT, UPDATE ... SET: each value marked for storeForms(),
//                                   which the connection applies: a yes/no column stores any
//                                   non-zero value as -1, a date column converts a date text
//                                   ("30/06/2024", "2024-06-30") or refuses a text that is no
//                                   date, a number column stores a numeric text as its number,
//                                   a whole-number column rounds half to even and every one
//                                   refuses a number past its kind's range (storedNumber); the
//                                   rows of an INSERT's SELECT become "WITH jet_rows("1", ...)
//                                   AS (SELECT ...) SELECT <stored "1">, ... FROM jet_rows"
//   SELECT TOP n PERCENT ...     -> the rows up to the rank that n percent of the count
//                                   reaches, rounded up (two hidden columns); not in
//                                   subqueries, UNION members or with DISTINCT
//   DISTINCTROW                  -> dropped on one table, or when the select list shows
//                                   columns of every table of the join; else GROUP BY the
//                                   rowids of the tables it shows (its columns qualified)
//   DELETE [*|T.*] FROM T ...    -> DELETE FROM T ...; with joins
//                                   DELETE FROM T WHERE rowid IN (SELECT T.rowid ...)
//   UPDATE A INNER JOIN B ON c SET A.x = B.y WHERE w
//                                -> UPDATE A SET x = B.y FROM B WHERE (c) AND (w)
//                                   (nested joins too; the target is the table the SET
//                                   columns belong to: named, or else the one table of
//                                   the join that has them all, which the connection finds)
//   IIf(c, a, b)                 -> CASE WHEN c THEN a ELSE b END
//   Nz(x[, y])                   -> coalesce(x, y | '')
//   Jet functions                -> jet_<name>(...), registered by installFunctions()
//   SELECT @@IDENTITY [AS n]     -> SELECT last_insert_rowid() AS n (kind Identity)
//   BEGIN/COMMIT/ROLLBACK [TRANS[ACTION]|WORK] -> BEGIN IMMEDIATE/COMMIT/ROLLBACK
//   LIKE                         -> SQLite LIKE, overridden by installFunctions() to match
//                                   % _ [set] case- and accent-insensitively
//
// Text comparison (the collation, LIKE, InStr, StrComp, filters and sorts) ignores
// case as Jet's does, and ignores accents too ('citta' = 'Città'): the town
// lookups compare partner files' "CITTA' DI CASTELLO" or "Citta" with the towns of
// the archive, and the duplicate checks must not take "Perche" and "Perché" for two
// customers. Jet with the General sort order tells accented letters apart in
// equality; this is the one place where the archive knowingly answers otherwise.
//
// Jet functions (case-insensitive names): Year Month Day Hour Minute Second Weekday
// Now Date Time DateSerial DateValue DateAdd DateDiff DatePart CDate IIf Nz Format
// Left Right Mid Len Trim LTrim RTrim UCase LCase InStr Replace Space String StrComp
// Chr Asc Val CInt CLng CDbl CSng CCur CBool CStr Str Int Fix Abs Sgn Round IsNull.
// DateDiff counts interval boundaries ("h" from 10:59 to 11:00 is 1, "ww" counts
// Sundays); Asc gives the Windows-1252 code, Chr and String the character of one
// (0 to 255); IIf and Nz take the wider kind of their two values, a text and a number, or
// a value of unknown kind beside any number but a Double, giving each value as it is;
// Int and Fix of a date give the date;
// Val reads &H and &O numbers. A whole-number argument (an Integer of DateSerial,
// a Long of Left, Mid, DateAdd...) past its type's range is Jet's overflow, checked
// before the conversion; a date result outside 1/1/100 to 31/12/9999 is refused.
// Their errors are Jet's, in Italian.
// Not supported (an "Access SQL:" error): SELECT ... INTO.
// Aggregates (Sum Count Avg Min Max) pass through; First/Last, StDev, Var and the
// domain functions (DLookup...) raise ArchiveError.
//
// DDL type mapping (Jet type -> SQLite declared type -> FieldKind):
//   TEXT(n) VARCHAR(n) CHAR(n)    -> VARCHAR(n) COLLATE JETNOCASE   String (TEXT alone: 255)
//   MEMO LONGTEXT NOTE            -> LONGTEXT COLLATE JETNOCASE     Memo
//   BYTE TINYINT                  -> TINYINT                        Byte
//   SHORT SMALLINT INTEGER2       -> SMALLINT                       SmallInt
//   LONG INT INTEGER INTEGER4     -> INT                            Integer
//   SINGLE REAL FLOAT4            -> REAL                           Single
//   DOUBLE FLOAT FLOAT8 NUMBER
//     NUMERIC DECIMAL             -> DOUBLE                         Float
//   CURRENCY MONEY                -> CURRENCY                       Currency
//   DATETIME DATE TIME TIMESTAMP  -> DATETIME                       DateTime (ISO text)
//   YESNO BIT LOGICAL BOOLEAN     -> BIT NOT NULL ON CONFLICT REPLACE DEFAULT 0
//                                                                   Boolean (-1/0; a NULL
//                                                                   written becomes the default)
//   COUNTER AUTOINCREMENT         -> INTEGER PRIMARY KEY AUTOINCREMENT  AutoInc (the rowid,
//                                                                   so last_insert_rowid()
//                                                                   is the new autonumber)
//   LONGBINARY OLEOBJECT IMAGE
//     GENERAL BINARY VARBINARY    -> LONGBLOB                       Blob
// A DEFAULT of a yes/no, date or number column is the value an INSERT of it stores: a literal
// converted when the statement is read (storedValue), the statement refused naming the
// column when the column cannot hold it; an expression through the column's store function.
// Every declared type keeps its affinity (VARCHAR/LONGTEXT text, INT/TINYINT/SMALLINT/
// INTEGER integer, REAL/DOUBLE real, CURRENCY/BIT/DATETIME numeric, LONGBLOB blob), so
// the text "123" in a text column stays text. Index names are per table in Jet and
// global in SQLite: index I of table T is named "T_I" (DROP INDEX I ON T likewise).

#include "platform/archive/Archive.h"

#include <QString>
#include <cmath>
#include <functional>
#include <optional>
#include <vector>

struct sqlite3;

namespace archive::sql {

// The deepest statement the translation takes: parentheses (sub-selects and
// calls included), a run of signs or Not (each one a level), each comparison
// after the first of a run (a = b > c, read as (a = b) > c), and at each
// parenthesis the chain of + - \ Mod ^ & it holds, which becomes calls of at
// most kChainOperands operands: one level, and one more for each further
// kChainOperands operands, however long the chain. SQLite's own parser
// refuses not much deeper; the bound keeps every pass over the tree within
// the stack whatever a saved statement holds.
inline constexpr int kMaxStatementDepth = 64;
inline constexpr int kChainOperands = 100;
// The longest chain of operators (arithmetic, comparisons, And, Or) at one
// parenthesis the translation takes, within the depth of an expression
// SQLite evaluates.
inline constexpr int kMaxChainLength = 500;


enum class StatementKind { Select, Insert, Update, Delete, Ddl, Identity, Transaction, Other };

// The kind of a computed result column, read from its expression: a kind of
// its own (a date literal, Date(), Count(*), a comparison), or the kind of a
// column it names, as an aggregate or an operator turns it.
struct KindHint {
  // Chain: operands joined left to right by the operators of `chain`,
  // however many, at one level of the hint. Choice: one of the operands
  // (IIf, Nz), the wider. Bitwise: And, Or, Not, Xor, Eqv, Imp of them.
  // Minus: the operand with a minus before it.
  enum class Op { Fixed, Column, Sum, Avg, Same, Chain, Choice, Bitwise, Minus };
  enum class Step { Add, Subtract, Multiply, Divide };
  Op op = Op::Fixed;
  FieldKind kind = FieldKind::Unknown;  // Fixed
  QString column;                       // Column: the name as written ("Data", "T.Data")
  bool null = false;                    // the Null literal (IIf(c, d, Null) takes d's kind)
  std::vector<KindHint> operands;
  std::vector<Step> chain;              // Chain: the operator before each operand after the first
};

// The kind a hint gives once `columnKind` says the kind of a named column
// (Unknown when it does not know it).
FieldKind resolveKind(const KindHint& hint, const std::function<FieldKind(const QString&)>& columnKind);

struct Translated {
  QString text;  // SQLite text, ready for sqlite3_prepare
  StatementKind kind = StatementKind::Other;
  // SELECT: one hint per item of the (first) select list, "*" giving none;
  // derived tables of its FROM by their column names.
  std::vector<KindHint> columns;
  std::vector<std::pair<QString, KindHint>> derived;
  // Columns the translation adds after the statement's own (TOP's ORDER BY
  // keys): a reader leaves them out.
  int hiddenColumns = 0;
  // TOP n with its ties (TopTies.h): the rows a reader keeps, the hidden
  // columns being the keys the n-th row's ties are found by; 0 for all rows.
  int topRows = 0;
  // INSERT ... VALUES and UPDATE: the table written and the columns
  // assigned; value k stands as "/*@k*/(value)" in text (see storeForms).
  QString target;
  QStringList assigned;
  // INSERT INTO T VALUES | SELECT without its column list: the offset in
  // the Access SQL where the list goes; the connection puts the list of
  // T's columns there and translates again, so that every value is stored
  // in its column's form. -1 otherwise.
  int columnListAt = -1;
  // UPDATE of a join whose SET columns name no table: the join's tables, of
  // which the connection takes the one that has every assigned column and
  // translates again with it (translate's updateTarget); text is empty.
  QStringList targetChoices;
};

// The text of an INSERT or UPDATE with each assigned value of a yes/no,
// date, currency, integer or floating column passed through the function
// that stores it in the column's form (jet_bit, jet_storedate, jet_storecur,
// jet_storebyte, jet_storeshort, jet_storeint, jet_storenum, with the
// column's name first; storedNumber), so that 1 is stored as -1,
// "30/06/2024" as a date, 2.5 in a Long as 2, and a value the column cannot
// hold is refused naming the column; `columnKind` gives a column's kind in
// the target table.
QString storeForms(const Translated& t, const std::function<FieldKind(const QString&)>& columnKind);

// The text of a statement with each compared value that meets values of
// another kind converted as Jet compares them, once `columnKind` tells the
// kinds of the columns named ("W", "T.W"; Unknown when it does not know
// one): a text beside numbers is read as a number (jet_cmpnum: a numeric
// text in the workstation's format its number, any other text "Tipo non
// corrispondente"), a text or a number beside dates as a date
// (jet_cmpdate). A comparison of values of one kind, or of a value of
// unknown kind, stays as written, so that an index of a column compared
// still serves it. `sqliteText` is a translation's text (its comparisons
// marked by the translation); holdsComparedValues says whether it has any.
QString comparedForms(const QString& sqliteText, const std::function<FieldKind(const QString&)>& columnKind);
bool holdsComparedValues(const QString& sqliteText);

// Translates one Access SQL statement (a trailing ";" and blanks allowed).
// Results are cached by text. Throws ArchiveError for text it cannot
// translate without changing its meaning. An empty or blank text gives an
// empty Translated::text, which callers treat as a statement that does nothing.
// `updateTarget` names the table an UPDATE of a join changes when its SET
// columns do not say it (see Translated::targetChoices).
Translated translate(const QString& accessSql, const QString& updateTarget = {});

// The kind of statement a text is, read from its first words as the
// translator reads them, comments skipped: Transaction for any statement
// that begins, ends or marks a transaction (BEGIN, COMMIT, ROLLBACK, END,
// SAVEPOINT, RELEASE), Ddl only for tables and indexes, Other for anything
// the translator runs as none of its kinds (CREATE TRIGGER, PRAGMA, ATTACH).
// Throws ArchiveError as the tokenizer does (an unterminated literal).
StatementKind statementKind(const QString& accessSql);

// Registers the Jet functions, the case- and accent-insensitive collation
// used by text columns, and anything else translated text calls.
void installFunctions(sqlite3* db);

// The field kind of a column from its declared type as the translated DDL
// writes it (sqlite3_column_decltype); Unknown for computed columns.
FieldKind kindFromDeclaredType(const QString& declaredType);

// TEXT(n) length from a declared type ("VARCHAR(50) ..." gives 50); 0 when none.
int sizeFromDeclaredType(const QString& declaredType);

// Name of the collation that text columns are declared with: compares after
// folding case and removing accents, so "citta" = "Città" = "CITTÀ".
inline constexpr const char* kNoCaseCollation = "JETNOCASE";
// (The comparison itself is archive::collation, shared with filters and sorts.)

// Storage forms shared by translator and dataset: dates as ISO text
// "yyyy-mm-dd hh:mm:ss", yes/no as -1 and 0.
QString dateTimeToStorage(const QDateTime& value);
// The storage form written into `out` without a QString: its length (19),
// 0 for an invalid date.
inline constexpr int kStorageDateSize = 20;
int writeStorageDate(const QDate& date, const QTime& time, char (&out)[kStorageDateSize]);
int writeStorageDate(const QDateTime& value, char (&out)[kStorageDateSize]);
QDateTime dateTimeFromStorage(const QVariant& stored);
// A date as a serial number of days from 30/12/1899, the fraction the time
// of day, and back: wall-clock days and times, so that no change of the
// clocks moves an hour (invalid beyond +-3,000,000 days).
QDateTime dateFromSerial(double serial);
double serialOfDate(const QDateTime& value);
// A date as the workstation shows it: "30/06/2024 10:00:00", "30/06/2024" at
// midnight, "10:30:00" for a time of day alone (a date on 30/12/1899).
QString dateText(const QDateTime& value);
// A date written as text: the workstation's "30/06/2024 [10:00[:00]]", the
// storage form, or ISO "2024-06-30[T10:00:00]"; nullopt for anything else.
std::optional<QDateTime> dateFromText(const QString& text);
inline constexpr int kJetTrue = -1;
inline constexpr int kJetFalse = 0;
// A number as a currency column holds it: exact to four decimals, halves away
// from zero. Every currency value read, stored or aggregated goes through it,
// so sums of doubles (0.1 + 0.2) come out as the decimal sum (0.3).
inline double currencyValue(double v) {
  if (!std::isfinite(v)) return v;
  const double scaled = std::round(v * 10000.0);
  return scaled == 0 ? 0.0 : scaled / 10000.0;
}

// A value stored into a numeric column, as Jet converts it: a whole-number
// column (Byte 0 to 255, Integer -32,768 to 32,767, Long and autonumber
// -2,147,483,648 to 2,147,483,647) takes the number rounded half to even
// (2.5 gives 2, -2.5 gives -2, 3.5 gives 4); a currency column the number
// exact to four decimals, within +-922,337,203,685,477.5807; Single and
// Double the number as given. A number past its column's range is Jet's
// "Overflow", and nothing is stored. The one routine of every write: SQL
// text, parameters, upgrade scripts and fields set by the windows.
struct StoredNumber {
  enum class Outcome { Whole, Real, NotANumber, Overflow };
  Outcome outcome = Outcome::NotANumber;
  qint64 whole = 0;  // Outcome::Whole
  double real = 0;   // Outcome::Real, and the number refused for Overflow
};
StoredNumber storedNumber(FieldKind kind, double value);
StoredNumber storedNumber(FieldKind kind, qint64 value);
// A text as its number: a numeric text as the workstation writes it
// ("2,5", "1.234,5", "-3") or as SQL does ("2.5", "1e3"); NotANumber for
// any other text. A blank text is Null, which the callers store as such.
StoredNumber storedNumber(FieldKind kind, const QString& text);
// The message of a refused value, naming the column: for NotANumber the
// value `given` as the statement or the window gave it, for Overflow the
// number and the kind's range.
QString storedNumberRefusal(const StoredNumber& refused, FieldKind kind, const QString& given, const QString& column);

// A value as a write gives it to a column, in SQLite's kinds of value.
struct WrittenValue {
  enum class Type { Null, Whole, Real, Text };
  Type type = Type::Null;
  qint64 whole = 0;
  double real = 0;
  QString text;
};
// What a yes/no, date or number column stores of a written value, as Jet
// converts it: the one routine of the store functions of statements and
// parameters (storeForms), of a column's DEFAULT and of a field set by a
// window. A yes/no column takes a number as -1 unless it is 0, the words
// for true and false (True, Vero, Sì, Yes, On; False, Falso, No, Off) and
// a numeric text likewise; a date column a day serial, the storage form or
// a date text (dateFromText) from 1/1/100 to 31/12/9999, in the storage
// form; a number column the number storedNumber gives, a blank text as
// Null. Null stays Null, and any other kind of column takes the value as
// it is written.
struct StoredValue {
  enum class Outcome { Stored, NotAYesNo, NotADate, NotANumber, Overflow };
  Outcome outcome = Outcome::Stored;
  WrittenValue value;   // Outcome::Stored
  StoredNumber number;  // NotANumber and Overflow: storedNumber's answer
};
StoredValue storedValue(FieldKind kind, const WrittenValue& written);
// The message of a value storedValue refused, naming the column; `given`
// is the value as the statement or the window gave it.
QString storedValueRefusal(const StoredValue& refused, FieldKind kind, const QString& given, const QString& column);

}  // namespace archive::sql
