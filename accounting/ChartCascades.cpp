/*
 * Finds the accounts under a class or a grouping, lets core::DeleteObstacleOfRows tell what still
 * uses them, and deletes such rows from the bottom up. The delete functions do not call the
 * obstacle ones, so the caller has to ask first.
 */
#include "accounting/ChartCascades.h"

#include "core/References.h"
#include "platform/archive/Archive.h"

using namespace Qt::StringLiterals;

namespace accounting {

QString ClassDeleteObstacle(archive::Connection& connection, int classId) {
  return core::DeleteObstacleOfRows(
      connection, u"ContabilitaConti"_s,
      u"select Id from ContabilitaConti where Raggruppamento_ID in "
      u"(select Id from ContabilitaRaggruppamenti where Classe_ID = %1)"_s.arg(classId),
      u"la classe con i suoi conti"_s);
}

QString GroupingDeleteObstacle(archive::Connection& connection, int groupingId) {
  return core::DeleteObstacleOfRows(connection, u"ContabilitaConti"_s,
                                    u"select Id from ContabilitaConti where Raggruppamento_ID = %1"_s.arg(groupingId),
                                    u"il raggruppamento con i suoi conti"_s);
}

void DeleteClassDependants(archive::Connection& connection, int classId) {
  archive::TransactionGuard work(connection);
  archive::Query groupings(&connection);
  groupings.setSql(u"Select * from ContabilitaRaggruppamenti where Classe_ID = %1"_s.arg(classId));
  groupings.open();
  // Accounts are reached through their grouping, so they go while the grouping rows can still be
  // listed: a class with groupings 5 and 6 loses the accounts of 5, then those of 6, then both
  // groupings.
  while (!groupings.eof()) {
    connection.execute(u"delete * from ContabilitaConti WHERE Raggruppamento_ID = %1"_s.arg(
        groupings.fieldByName(u"Id"_s).asInteger()));
    groupings.next();
  }
  groupings.close();
  connection.execute(u"delete * from ContabilitaRaggruppamenti where Classe_ID = %1"_s.arg(classId));
  work.commit();
}

void DeleteGroupingWithAccounts(archive::Connection& connection, int groupingId) {
  archive::TransactionGuard work(connection);
  connection.execute(u"delete * from ContabilitaConti WHERE Raggruppamento_ID = %1"_s.arg(groupingId));
  // The accounts go first here too, and both deletes stand or fall with the one commit below.
  connection.execute(u"delete * from ContabilitaRaggruppamenti WHERE id = %1"_s.arg(groupingId));
  work.commit();
}

}  // namespace accounting
