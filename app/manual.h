// The author's manual: `scengen help TOPIC`, written from the grammar of the
// description files, the fault catalogue and the placement rules, so that it
// cannot drift from the code. The text is Markdown; docs/TOPIC.md holds the
// same bytes.
#ifndef SCENGEN_APP_MANUAL_H_
#define SCENGEN_APP_MANUAL_H_

#include <span>
#include <string>

struct ManualTopic {
  const char* name;     // as typed after "scengen help"
  const char* summary;  // one line, for the list of topics
};

// The topics, in the order a new author reads them.
std::span<const ManualTopic> manualTopics();

// Whether `name` is a manual topic.
bool isManualTopic(const std::string& name);

// The text of topic `name`.
// REQUIRES: isManualTopic(name).
std::string manualText(const std::string& name);

#endif  // SCENGEN_APP_MANUAL_H_
