#pragma once
// The archive of a busy office after some years of work, for the benchmarks
// whose cost must follow what a job shows, not the history the archive
// holds: the same office at five years and at ten (the five older years
// before the same five), so that every month's or year's job has the same
// output on both. The last year is this year; every earlier one is
// historic, as the start's roll-over leaves it.
//
// Each year: 80,000 shipments in bordereaux of 20 (a twentieth of them the
// busiest customer's), 6,000 invoices with one row, one instalment and one
// billed line per billed shipment, 16,000 cash-on-delivery payments of one
// kind, 2,000 anomalies of one description; 20,000 customers, 20,000
// recipients. Generated once per build tree (straight through the engine,
// in one transaction) and kept there; each OfficeHistory is a copy of its
// own in a temporary folder.
//
// An office of a month: OfficeHistory(1, 30), this year's first 30 days
// alone.

#include "platform/archive/Archive.h"
#include "testsupport/TestSupport.h"

#include <QString>
#include <memory>

namespace testsupport {

class OfficeHistory {
 public:
  static constexpr int kShipmentsPerYear = 80000;
  static constexpr int kShipmentsPerBordereau = 20;
  static constexpr int kInvoicesPerYear = 6000;
  static constexpr int kPaymentsPerYear = 16000;
  static constexpr int kAnomaliesPerYear = 2000;
  static constexpr int kCustomers = 20000;
  static constexpr int kRecipients = 20000;
  static constexpr int kBusiestCustomer = 1;  // every twentieth shipment
  static constexpr int kDaysPerYear = 360;

  // `years` years of work, the last (this year) of `daysThisYear` days.
  explicit OfficeHistory(int years, int daysThisYear = kDaysPerYear);
  ~OfficeHistory();
  OfficeHistory(const OfficeHistory&) = delete;
  OfficeHistory& operator=(const OfficeHistory&) = delete;

  int years() const { return years_; }
  QString folder() const { return dir_.path(); }
  QString path() const;  // "archivio.mdb"
  QString connectionString() const;
  archive::Connection& connection() { return *connection_; }

 private:
  int years_;
  TempDir dir_;
  std::unique_ptr<archive::Connection> connection_;
};

}  // namespace testsupport
