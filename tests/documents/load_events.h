#pragma once

#include <vector>

#include "documents/document/top_level_document.h"

namespace velka::testing {

// Records the documents that got their load event, in order.
class LoadEvents : public DocumentEventListener {
public:
    void OnDocumentEvent(TopLevelDocument* document, int event) override {
        if (event == TopLevelDocument::kEventLoad) heard.push_back(document);
    }
    std::vector<TopLevelDocument*> heard;
};

}  // namespace velka::testing
