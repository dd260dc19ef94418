#pragma once

#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "doctree/names/markup_names.h"
#include "doctree/namespaces/namespace_table.h"
#include "doctree/tokenizer/token_attribute.h"

namespace velka {

// A token attribute list as the tokenizer makes it, from names and values
// (no value: an attribute without "="); the keys come from the attribute
// table of the namespace's type.
class TokenList {
public:
    struct Attribute {
        std::u16string name;
        std::optional<std::u16string> value;
    };

    TokenList(std::initializer_list<Attribute> attributes, int namespace_index = 0) {
        for (const Attribute& attribute : attributes) Add(attribute.name, attribute.value, namespace_index);
    }

    void Add(const std::u16string& name, const std::optional<std::u16string>& value, int namespace_index = 0) {
        const std::u16string& stored_name = texts_.emplace_back(name);
        TokenAttribute token;
        token.namespace_index = namespace_index;
        int type = EffectiveNamespaceType(namespace_index);
        token.key = LookupAttrKeyByNs(stored_name.data(), static_cast<int>(stored_name.size()), type, false);
        token.name = stored_name.data();
        token.name_length = static_cast<int>(stored_name.size());
        if (value) {
            const std::u16string& stored_value = texts_.emplace_back(*value);
            token.value = stored_value.data();
            token.value_length = static_cast<int>(stored_value.size());
        }
        list_.push_back(token);
    }

    // The list ended by key 0.
    const TokenAttribute* Get() {
        terminated_ = list_;
        terminated_.push_back(TokenAttribute{});
        return terminated_.data();
    }

private:
    std::deque<std::u16string> texts_;
    std::vector<TokenAttribute> list_;
    std::vector<TokenAttribute> terminated_;
};

}  // namespace velka
