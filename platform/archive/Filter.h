#pragma once
// The client-side filter of a query in ADO syntax, compiled once into a
// predicate over the loaded rows. Internal to platform/archive.
//
//   Field op Value [AND|OR ...], parentheses; op is =, <>, <, >, <=, >=, LIKE;
//   values: 'text' ('' for an apostrophe), numbers with ".", true, false,
//   Null, #dd/mm/yyyy[ hh:mm[:ss]]# in the Italian short-date form. In LIKE,
//   "*" or "%" stands for any run of characters, anywhere in the text. Text compares case- and
//   accent-insensitively.

#include "platform/archive/QueryStore.h"

#include <QString>
#include <functional>
#include <memory>
#include <vector>

namespace archive {

class Filter {
 public:
  // Throws ArchiveError on a syntax error.
  static std::unique_ptr<Filter> parse(const QString& text);
  ~Filter();

  // Resolves the field names against a query's columns; throws ArchiveError
  // for an unknown field.
  void bind(const std::vector<ColumnInfo>& columns, const std::function<int(const QString&)>& indexOf);
  bool matches(const Cell* row) const;
  // Whether every row this filter lets through is one `previous` lets
  // through too, as far as their texts tell (both bound to the same
  // columns): each condition of `previous`, joined by AND only, is one of
  // this filter's or follows from one of them ("Cliente like 'ros*'" from
  // "Cliente like 'ro*'"). False when unsure.
  bool narrows(const Filter& previous) const;

  struct Node;

 private:
  Filter() = default;
  bool eval(int node, const Cell* row) const;
  // The comparisons of a tree of ANDs; false when an OR stands in it.
  bool conjuncts(int node, std::vector<const Node*>& out) const;
  QString text_;
  std::vector<Node> nodes_;
  int root_ = -1;
};

// The error of a bad filter, as ADO words it, with the detail.
[[noreturn]] void throwFilterError(const QString& filter, const QString& detail);

}  // namespace archive
