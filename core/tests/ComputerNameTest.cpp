#include "core/ComputerName.h"

#include <QSysInfo>
#include <gtest/gtest.h>

using namespace core;

TEST(ComputerName, HostNameBecomesTheWorkstationName) {
  const std::pair<const char*, const char*> cases[] = {
      {"ufficio-01", "UFFICIO-01"},
      // Whole names: two workstations that differ only past the 15th
      // character, or only in their domain, keep different names.
      {"spedizioni-ufficio-1", "SPEDIZIONI-UFFICIO-1"},
      {"spedizioni-ufficio-2", "SPEDIZIONI-UFFICIO-2"},
      {"magazzino.sede1.local", "MAGAZZINO.SEDE1.LOCAL"},
      {"magazzino.sede2.local", "MAGAZZINO.SEDE2.LOCAL"},
      {" abcdefghijklmno ", "ABCDEFGHIJKLMNO"},
      {"", "SenzaNome"},
      {"  ", "SenzaNome"},
  };
  for (const auto& [host, name] : cases) EXPECT_EQ(ComputerNameFromHostName(host), name) << host;
  // The columns hold 255 characters.
  EXPECT_EQ(ComputerNameFromHostName(QString(300, u'a')), QString(255, u'A'));
}

TEST(ComputerName, ThisWorkstationHasAName) {
  const QString name = ReadComputerName();
  EXPECT_FALSE(name.isEmpty());
  EXPECT_LE(name.size(), kComputerNameMaxLength);
  EXPECT_EQ(name, ComputerNameFromHostName(QSysInfo::machineHostName()));
}
