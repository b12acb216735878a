/*
 * Checks how text files are decoded, encoded, saved and put in place, along with the helpers for
 * file names and sizes. Tests that touch the disk work in a temporary folder of their own, and
 * saved files are compared as raw bytes, since loading them back through the same code could hide
 * a mistake made in both directions. The last test follows a staged file from its hidden name to
 * its final one, under a umask that it sets for the whole process and then restores.
 */
#include "core/Errors.h"
#include "core/TextFiles.h"
#include "core/tests/HelperTestSupport.h"
#include "testsupport/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace core;

using helpertest::readBytes;

TEST(TextFiles, Latin1IsOneCharacterPerByteBothWays) {
  testsupport::TempDir dir;
  const QString path = dir.write("a.txt", QByteArray("caff\xE8\n\x80\x01", 8));
  const QString text = LoadTextFile(path, false);
  // An assertion that stops the test, because the lines below index into the text.
  ASSERT_EQ(text.size(), 8);
  EXPECT_EQ(text.at(4).unicode(), 232);
  // Byte 0x80 stays U+0080 here; read as Windows-1252 it would be the euro sign.
  EXPECT_EQ(text.at(6).unicode(), 0x80);
  SaveTextFile(dir.file("b.txt"), text, false);
  EXPECT_EQ(readBytes(dir.file("b.txt")), QByteArray("caff\xE8\n\x80\x01", 8));
}

TEST(TextFiles, MissingFileLoadsEmptyAndLineBreaksCanBeRemoved) {
  testsupport::TempDir dir;
  // Loading a missing file is no error, unlike saving into a missing folder or asking for a
  // missing file's size.
  EXPECT_EQ(LoadTextFile(dir.file("none.txt"), false), "");
  // Holds all three line ends, CR LF, LF alone and CR alone; each is removed whole.
  const QString path = dir.write("l.txt", "uno\r\ndue\ntre\r");
  EXPECT_EQ(LoadTextFile(path, true), "unoduetre");
  SaveTextFile(dir.file("m.txt"), "a\r\nb\n", true);
  EXPECT_EQ(readBytes(dir.file("m.txt")), "ab");
}

TEST(TextFiles, SaveReplacesTheWholeFileAndFailsLoudly) {
  testsupport::TempDir dir;
  const QString path = dir.file("r.txt");
  // The first text is longer than the second, so a save that did not cut the old content would
  // leave its tail after "corta".
  EXPECT_TRUE(SaveTextFile(path, "una riga lunga lunga", false));
  EXPECT_TRUE(SaveTextFile(path, "corta", false));
  EXPECT_EQ(readBytes(path), "corta");
  // Missing folders are not created on the way.
  EXPECT_THROW(SaveTextFile(dir.file("nessuna/cartella/x.txt"), "x", false), FileError);
}

TEST(TextFiles, Windows1252WithCrLfForTheAnsiFiles) {
  testsupport::TempDir dir;
  const QString path = dir.file("percorso.txt");
  // The three kinds of line end all become CR LF, and the one that is CR LF already must not gain
  // a second CR.
  SaveTextFile(path, QString::fromUtf8("C:\\Archivio €\\città\nseconda\r\nterza\r"), false,
               TextEncoding::Windows1252, LineEnd::CrLf);
  EXPECT_EQ(readBytes(path), QByteArray("C:\\Archivio \x80\\citt\xE0\r\nseconda\r\nterza\r\n"));
  EXPECT_EQ(LoadTextFile(path, false, TextEncoding::Windows1252),
            QString::fromUtf8("C:\\Archivio €\\città\r\nseconda\r\nterza\r\n"));
  // Characters the code page lacks become "?", one per character.
  SaveTextFile(path, QString::fromUtf8("a\u0107\U0001F600b"), false, TextEncoding::Windows1252);
  // The emoji takes two UTF-16 units in a QString yet gives a single "?", so the result is four
  // bytes and not five.
  EXPECT_EQ(readBytes(path), "a??b");
}

TEST(TextFiles, Windows1252TableCoversTheHighControlRange) {
  struct Case { unsigned char byte; char16_t character; };
  // Byte 0x81 has no character in the code page and maps to U+0081, which lets it survive a round
  // trip. From 0xA0 up the table agrees with Latin-1.
  const Case cases[] = {{0x80, 0x20AC}, {0x8A, 0x0160}, {0x92, 0x2019}, {0x96, 0x2013},
                        {0x9F, 0x0178}, {0x81, 0x0081}, {0xA0, 0x00A0}, {0xFF, 0x00FF}};
  for (const auto& c : cases) {
    const QByteArray byte(1, char(c.byte));
    EXPECT_EQ(DecodeText(byte, TextEncoding::Windows1252), QString(QChar(c.character))) << int(c.byte);
    EXPECT_EQ(EncodeText(QString(QChar(c.character)), TextEncoding::Windows1252), byte) << int(c.byte);
  }
}

TEST(TextFiles, ByteOrderMarkSelectsUtf8OrUtf16) {
  struct Case { const char* name; QByteArray bytes; };
  // The UTF-16 samples need their length of 12 spelled out, since a QByteArray made from a bare C
  // string ends at the first zero byte. The UTF-8 literal is split after the mark because the "c"
  // that follows would be taken as one more hex digit.
  const Case cases[] = {
      {"utf8", QByteArray("\xEF\xBB\xBF" "citt\xC3\xA0")},
      {"utf16le", QByteArray("\xFF\xFE" "c\0i\0t\0t\0\xE0\0", 12)},
      {"utf16be", QByteArray("\xFE\xFF" "\0c\0i\0t\0t\0\xE0", 12)},
  };
  for (const auto& c : cases) {
    // The mark overrides the encoding asked for and does not appear in the text.
    EXPECT_EQ(DecodeText(c.bytes, TextEncoding::Windows1252), QString::fromUtf8("città")) << c.name;
    EXPECT_EQ(DecodeText(c.bytes, TextEncoding::Utf8), QString::fromUtf8("città")) << c.name;
  }
  // Latin1 is the exact byte reading: the mark stays three characters.
  EXPECT_EQ(DecodeText(cases[0].bytes, TextEncoding::Latin1).size(), 9);
}

TEST(TextFiles, Utf8ReadingFallsBackToSingleByteText) {
  EXPECT_EQ(DecodeText("citt\xC3\xA0", TextEncoding::Utf8), QString::fromUtf8("città"));
  // One invalid sequence turns the whole text to single bytes, and 0x80 read as the euro sign
  // shows that these are Windows-1252 and not Latin-1.
  EXPECT_EQ(DecodeText("citt\xE0 \x80", TextEncoding::Utf8), QString::fromUtf8("città €"));
  // Encoding to UTF-8 adds no byte order mark.
  EXPECT_EQ(EncodeText(QString::fromUtf8("N°"), TextEncoding::Utf8), "N\xC2\xB0");
}

TEST(TextFiles, Utf8SequencesAreToldFromSingleByteText) {
  struct Case {
    QByteArray bytes;
    bool utf8;
  };
  // True takes at least one multi-byte sequence, bytes that are valid UTF-8 throughout and no
  // leading mark. Plain ASCII reads the same either way, so it counts as false.
  const Case cases[] = {
      {"citt\xC3\xA0", true},
      {"Patern\xC3\xB2 CT", true},
      {"citt\xE0", false},          // Windows-1252
      {"tutto ascii", false},
      {"\xEF\xBB\xBF" "citt\xC3\xA0", false},  // the mark decides the reading already
      {"\xC3\xA0 e \xE0", false},  // not UTF-8 as a whole
      {"", false},
  };
  for (const Case& c : cases) EXPECT_EQ(HoldsUtf8Sequences(c.bytes), c.utf8) << c.bytes.toStdString();
}

TEST(TextFiles, FileNameHelpers) {
  EXPECT_EQ(FileExtension("foto.tar.gz"), "gz");
  EXPECT_EQ(FileExtension("leggimi"), "");
  // Backslashes separate folders too, whatever the platform; otherwise the dot in "ditta.srl"
  // further down would yield an extension.
  EXPECT_EQ(FileExtension("C:\\foto.jpg"), "jpg");
  // A folder named like a domain lends the file no extension.
  EXPECT_EQ(FileExtension("/srv/ditta.srl/archivio/calendario"), "");
  EXPECT_EQ(FileExtension("/srv/ditta.srl/archivio/calendario.ics"), "ics");
  EXPECT_EQ(FileExtension("C:\\Dati\\ditta.srl\\rubrica"), "");
  EXPECT_EQ(FileExtension("/home/anna/.config/foto.png"), "png");
  // The separator added is the kind the path already uses. With none to go by, as in "Documenti"
  // or an empty path, the text is left alone.
  EXPECT_EQ(IncludeTrailingSeparator("C:\\Documenti"), "C:\\Documenti\\");
  EXPECT_EQ(IncludeTrailingSeparator("/home/velmora"), "/home/velmora/");
  EXPECT_EQ(IncludeTrailingSeparator("C:\\Documenti\\"), "C:\\Documenti\\");
  EXPECT_EQ(IncludeTrailingSeparator("Documenti"), "Documenti");
  EXPECT_EQ(IncludeTrailingSeparator(""), "");

  testsupport::TempDir dir;
  // Sizes are whole units of 1024 bytes, rounded down: 2047 bytes give 1.
  EXPECT_EQ(FileSizeKb(dir.write("k", QByteArray(2047, 'x'))), 1.0);
  EXPECT_EQ(FileSizeKb(dir.write("z", QByteArray())), 0.0);
  EXPECT_THROW(FileSizeKb(dir.file("manca")), FileError);
}

namespace {
// The names in the folder, the staged and kept-aside files included.
QStringList filesIn(const QString& folder) {
  // Staged names begin with a dot, so without the Hidden flag a leftover would be missed and the
  // folder would look tidy.
  return QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name);
}
}  // namespace

// A staged file is seen under its name only once placed, holds every line
// ended by CR LF in Windows-1252, takes the user's umask and leaves nothing
// behind it: placed, it stays alone, over a file it replaces; not placed,
// the folder is as it was; released, the staged file waits for
// PlaceStagedFile.
TEST(TextFiles, StagedFileTakesItsPlaceOnlyWithItsWork) {
  const QStringList lines = {QString::fromUtf8("città €"), QStringLiteral("seconda")};
  const QByteArray written("citt\xE0 \x80\r\nseconda\r\n");
  struct Case {
    const char* what;
    bool existing;  // a file of that name was there
    bool place, release;
    QByteArray after;  // the file's bytes afterwards ("" when absent)
  };
  const Case cases[] = {
      {"placed, new", false, true, false, written},
      {"placed, replacing", true, true, false, written},
      {"never placed, new", false, false, false, ""},
      {"never placed, replacing", true, false, false, "vecchio"},
      {"released, then placed apart", true, false, true, written},
  };
  // umask returns the previous mask, kept here because the setting belongs to the whole process.
  // With 027, 0666 loses group write and all rights for others, leaving 0640.
  const mode_t before = ::umask(027);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    testsupport::TempDir dir;
    const QString path = dir.file("ESITI.TXT");
    if (c.existing) dir.write("ESITI.TXT", "vecchio");
    const QString staged = StagedNameBeside(path, QStringLiteral("nuovo.PC1"));
    EXPECT_EQ(staged, dir.file(".ESITI.TXT.nuovo.PC1"));
    {
      // The constructor writes the staged file at once, and the enclosing braces end the object's
      // life before the checks that follow. Its destructor removes a staged file that was neither
      // placed nor released.
      StagedTextFile file(path, staged, lines);
      EXPECT_EQ(readBytes(path), c.existing ? QByteArray("vecchio") : QByteArray());
      EXPECT_EQ(readBytes(staged), written);
      struct stat status {};
      ASSERT_EQ(::stat(QFile::encodeName(staged).constData(), &status), 0);
      EXPECT_EQ(status.st_mode & 0777, 0640u) << "the umask 027 on 0666";
      if (c.place) {
        file.place();
        EXPECT_EQ(readBytes(path), written);
      }
      if (c.release) file.release();
    }
    if (c.release) {
      // Releasing alone changes nothing under the final name; the old content stays until
      // PlaceStagedFile runs.
      EXPECT_EQ(readBytes(path), QByteArray("vecchio"));
      PlaceStagedFile(staged, path);
    }
    EXPECT_EQ(readBytes(path), c.after);
    // The full listing also catches a staged or kept-aside file left behind, which reading the
    // final name alone would not show.
    EXPECT_EQ(filesIn(dir.path()), c.after.isEmpty() ? QStringList() : QStringList{"ESITI.TXT"});
  }
  ::umask(before);
  testsupport::TempDir dir;
  const QString nowhere = dir.file("nessuna/cartella/x.txt");
  EXPECT_THROW(StagedTextFile(nowhere, StagedNameBeside(nowhere, QStringLiteral("nuovo")), lines), FileError);
  EXPECT_THROW(PlaceStagedFile(dir.file("manca"), dir.file("x.txt")), FileError);
  // Every character a file in the code page cannot hold is one "?".
  EXPECT_EQ(AsEncoded(QString::fromUtf8("Łódź 😀 €"), TextEncoding::Windows1252), QString::fromUtf8("?ód? ? €"));
  // Latin-1 has no euro sign but does have "é", so only the first is lost.
  EXPECT_EQ(AsEncoded(QString::fromUtf8("€ é"), TextEncoding::Latin1), QString::fromUtf8("? é"));
  EXPECT_EQ(CrLfLines({}), QString());
  // Every line gets its own ending, an empty one included, so two lines give two CR LF pairs.
  EXPECT_EQ(CrLfLines({"a", ""}), "a\r\n\r\n");
}
