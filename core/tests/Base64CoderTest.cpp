/*
 * Checks Base64 encoding and decoding of files, both through the plain functions and through the
 * buttons of a form that stays hidden. The form takes its input from the global EncodeSourcePath,
 * so the path is set before each click, and the outcome is read back from the file that
 * EncodedResultPath or DecodedResultPath names.
 */
#include "core/Base64Coder.h"
#include "core/Errors.h"
#include "core/TextFiles.h"
#include "core/tests/HelperTestSupport.h"
#include "testsupport/TestSupport.h"

#include <QFile>
#include <QFileInfo>
#include <QPlainTextEdit>
#include <gtest/gtest.h>

using namespace core;

using helpertest::readBytes;

TEST(Base64Coder, EncodesWithTheMimeAlphabetAndFill) {
  testsupport::TempDir dir;
  struct Case { QByteArray bytes; const char* text; };
  // Three bytes become four characters; one byte left over is filled with two '=' and two bytes
  // with one. FB FF 00 splits into the values 62, 63, 60 and 0, which reach '+' and '/'. Its
  // length is given because it holds a zero byte.
  const Case cases[] = {
      {QByteArray(), ""}, {"M", "TQ=="}, {"Ma", "TWE="}, {"Man", "TWFu"},
      {QByteArray("\xFB\xFF\x00", 3), "+/8A"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(EncodeFileBase64(dir.write("f", c.bytes)), c.text) << c.text;
  }
  // A long file stays on one line.
  EXPECT_FALSE(EncodeFileBase64(dir.write("big", QByteArray(10000, 'x'))).contains('\n'));
  EXPECT_THROW(EncodeFileBase64(dir.file("manca")), FileError);
}

TEST(Base64Coder, HiddenFormEncodesIntoThisProcessResultFile) {
  testsupport::TempDir dir;
  TfrmCodificheDecodificheFiles form;
  EXPECT_EQ(form.windowTitle(), "Codifiche - Decodifiche Files");
  EXPECT_FALSE(form.isVisible());

  EncodeSourcePath = dir.write("a.pdf", "%PDF-1.4 primo allegato, piuttosto lungo");
  form.btnCodificaClick(nullptr);
  const QString result = EncodedResultPath();
  EXPECT_EQ(QFileInfo(result).fileName(), "Allegato.ruv");
  EXPECT_EQ(readBytes(result), QByteArray("%PDF-1.4 primo allegato, piuttosto lungo").toBase64());
  EXPECT_TRUE(form.RichEdit1->toPlainText().isEmpty());

  // A second file replaces the first entirely; an empty one gives an empty result.
  EncodeSourcePath = dir.write("b.txt", "abc");
  form.btnCodificaClick(nullptr);
  EXPECT_EQ(LoadTextFile(result, false), "YWJj");
  EncodeSourcePath = dir.write("c.txt", "");
  form.btnCodificaClick(nullptr);
  EXPECT_EQ(readBytes(result), "");

  // The result is not in a folder the programs share.
  EXPECT_NE(QFileInfo(result).absolutePath(), QFileInfo(testsupport::programsDir()).absoluteFilePath());
  EXPECT_TRUE(QFileInfo(result).absolutePath().contains("velmora-coder-"));

  EncodeSourcePath = dir.file("manca.pdf");
  EXPECT_THROW(form.btnCodificaClick(nullptr), FileError);
}

TEST(Base64Coder, DecodingGivesTheBytesBack) {
  testsupport::TempDir dir;
  // The literal is in two pieces because the 'd' and 'a' of "dati" are hex digits and would be
  // read into the \xFF escape.
  const QByteArray bytes("\x00\x01\xFE\xFF" "dati", 8);
  TfrmCodificheDecodificheFiles form;
  // The line break after the fourth character must be skipped by the decoder.
  EncodeSourcePath = dir.write("b64.txt", bytes.toBase64().insert(4, "\r\n"));
  form.btnDecodificaClick(nullptr);
  EXPECT_EQ(readBytes(DecodedResultPath()), bytes);
  DecodeBase64File(dir.write("x", "TWFu"), dir.file("out"));
  EXPECT_EQ(readBytes(dir.file("out")), "Man");
}
