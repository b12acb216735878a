#include "core/ComputerName.h"

#include <QSysInfo>
#include <gtest/gtest.h>

using namespace core;

TEST(ComputerName, HostNameBecomesTheWorkstationName) {
  const std::pair<const char*, const char*> cases[] = {
      {"ufficio-01", "UFFICIO-01"},
      {"magazzino.ditta.local", "MAGAZZINO"},
      {"postazionecontabile02", "POSTAZIONECONTA"},  // 15 characters at most
      {"abcdefghijklmno", "ABCDEFGHIJKLMNO"},
      {"", "SenzaNome"},
      {".local", "SenzaNome"},
      {"  ", "SenzaNome"},
  };
  for (const auto& [host, name] : cases) EXPECT_EQ(ComputerNameFromHostName(host), name) << host;
}

TEST(ComputerName, ThisWorkstationHasAName) {
  const QString name = ReadComputerName();
  EXPECT_FALSE(name.isEmpty());
  EXPECT_LE(name.size(), kComputerNameMaxLength);
  EXPECT_EQ(name, ComputerNameFromHostName(QSysInfo::machineHostName()));
}
