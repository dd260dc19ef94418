#pragma once

#include <gtest/gtest.h>

#include "doctree/namespaces/namespace_table.h"
#include "url/records/url_manager.h"

namespace velka {

// Installs a fresh namespace table and URL manager as the program's for one
// test.
class NamespaceFixture : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(NamespaceTable::Create(table_), 0);
        GlobalNamespaceTable = table_;
        ASSERT_EQ(UrlManager::Create(url_manager_), 0);
    }
    void TearDown() override {
        GlobalNamespaceTable = nullptr;
        delete table_;
        delete url_manager_;
    }

    NamespaceTable* table_ = nullptr;
    UrlManager* url_manager_ = nullptr;
};

}  // namespace velka
