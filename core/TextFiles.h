#pragma once
// Whole-file text reading and writing, and small file-name helpers.
//
// Every text file of the suite goes through LoadTextFile/SaveTextFile with the
// encoding its format asks for:
//   Latin1       one byte per character, codes 0..255 (the default: the
//                suite's own text files and documents read as bytes);
//   Windows1252  the ANSI code page, one byte per character, "€" is 0x80
//                (used for "percorso.txt" with CR LF line ends);
//   Utf8         UTF-8 without a byte-order mark (vCard and iCalendar).
// Reading with Windows1252 or Utf8 honours a byte-order mark (UTF-8, UTF-16
// LE/BE). Reading with Utf8 takes bytes that are not valid UTF-8 as
// Windows-1252, so older single-byte files still read.

#include <QString>
#include <QStringList>
#include <functional>

namespace core {

enum class TextEncoding { Latin1, Windows1252, Utf8 };

// How SaveTextFile ends lines: as the text has them, or every line end
// (LF, CR LF or a lone CR) written as CR LF.
enum class LineEnd { AsIs, CrLf };

// The content of the file as text; "" when the file does not exist. With
// removeLineBreaks every LF and CR is dropped. Throws FileError when the file
// exists but cannot be read.
QString LoadTextFile(const QString& path, bool removeLineBreaks,
                     TextEncoding encoding = TextEncoding::Latin1);

// Writes the text as the whole file, replacing it in one step (a reader never
// sees half a file). With removeLineBreaks every LF and CR is dropped first.
// Characters the encoding cannot hold are written as "?". Returns true;
// throws FileError when the file cannot be written.
bool SaveTextFile(const QString& path, const QString& text, bool removeLineBreaks,
                  TextEncoding encoding = TextEncoding::Latin1, LineEnd lineEnd = LineEnd::AsIs);

// The lines as one text, every line, the last one included, followed by
// CR LF: the form of the partner files and the other exports.
QString CrLfLines(const QStringList& lines);

// A text file that takes its place only with the work it belongs to: the
// lines are written (each followed by CR LF, in the encoding; "?" for a
// character it cannot hold) under a hidden name of their own in the
// target's folder (StagedNameBeside), created as any file the user saves
// (the umask applies) and on disk before the constructor returns; place()
// renames it over the target in one step (a reader never sees half a file,
// and a file it replaces stays whole until then) and puts the rename on
// disk. Unless placed or released, the destructor removes the staged file.
//
//   const QString staged = core::StagedNameBeside(path, tag);
//   ... the tag recorded where a later start finds it ...
//   core::StagedTextFile file(path, staged, lines);   // throws FileError
//   ... the work committed ...
//   file.place();                                     // throws FileError
class StagedTextFile {
 public:
  StagedTextFile(const QString& path, const QString& stagedPath, const QStringList& lines,
                 TextEncoding encoding = TextEncoding::Windows1252);
  // The bytes as they stand (a file of its own format, such as XML).
  StagedTextFile(const QString& path, const QString& stagedPath, const QByteArray& bytes);
  ~StagedTextFile();
  StagedTextFile(const StagedTextFile&) = delete;
  StagedTextFile& operator=(const StagedTextFile&) = delete;

  QString path() const { return path_; }
  QString stagedPath() const { return staged_; }
  void place();
  // The staged file stays where it is (a later PlaceStagedFile puts it in
  // place).
  void release() { released_ = true; }

 private:
  QString path_;
  QString staged_;
  bool placed_ = false;
  bool released_ = false;
};

// The name in the folder of `path` of a file staged for it: "." + its name
// + "." + tag ("esiti.txt" with the tag "nuovo.PC1.k3X9" gives
// ".esiti.txt.nuovo.PC1.k3X9"); the tag makes it the caller's own.
QString StagedNameBeside(const QString& path, const QString& tag);
// Puts a staged file over its target in one step, as StagedTextFile::place
// does. Throws FileError.
void PlaceStagedFile(const QString& stagedPath, const QString& path);
// Called before each staged file is written and before each is put in
// place (a test stops a process there to prove an export exactly once
// across a stop); an empty function removes it.
void SetStagedFileObserver(std::function<void()> observer);

// The text as a file in the encoding holds it: with Windows1252 or Latin1
// every character the code page lacks is one "?" (a character beyond the
// Basic Multilingual Plane too), so its length is its width in bytes.
QString AsEncoded(const QString& text, TextEncoding encoding);

// Bytes <-> text in the given encoding (the conversions of the two functions
// above, for callers that hold the bytes already).
QString DecodeText(const QByteArray& bytes, TextEncoding encoding);
QByteArray EncodeText(const QString& text, TextEncoding encoding);

// Whether the bytes, without a byte-order mark, read as UTF-8 and hold at
// least one character of more than one byte: a UTF-8 file that a
// single-byte reading would garble.
bool HoldsUtf8Sequences(const QByteArray& bytes);

// "foto.tar.gz" -> "gz": the text after the last "." of the file's own name
// (the folders before it do not count); "" when there is none.
QString FileExtension(const QString& fileName);

// The file's size in bytes / 1024, rounded down. Throws FileError when the
// file cannot be opened.
double FileSizeKb(const QString& path);

// A text as a part of a file name: only its letters, digits, blanks, "-"
// and "_" ("x/../../fuori" gives "xfuori"), so the name stays in its folder.
QString FileNamePart(const QString& text);

// The folder path with a separator at its end: the kind ("\" or "/") of the
// first one it holds. Empty paths, paths already ending with one and paths
// holding none are returned unchanged.
QString IncludeTrailingSeparator(const QString& folder);

}  // namespace core
