/*
 * Growth in the list's row count across add tells whether a row was made.
 */
#include "platform/forms/AddAndChoose.h"

namespace forms {

void addAndChoose(DbLookupComboBox* box, const std::function<void()>& add) {
  DataSource* source = box->listSource();
  archive::Query* list = source != nullptr ? source->dataSet() : nullptr;
  const int before = list != nullptr && list->active() ? list->recordCount() : 0;
  add();
  if (list == nullptr || !list->active() || list->recordCount() <= before || list->recNo() < 1) return;
  // recNo counts from 1 and choose from 0: record 3 becomes choice 2.
  box->choose(list->recNo() - 1);
}

}  // namespace forms
