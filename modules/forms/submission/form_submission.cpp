/*
 * Turns an HTML form, an ISINDEX or a WML GO into a URL ready to load, with its query, POST body
 * or mail fields attached. Build drives the work: Prepare settles the charset, the method and
 * whether there is a multipart body, then Collect walks the fields and gathers their data, and
 * Build finally resolves the action and hands the result to the URL's record. The order matters,
 * because encoding needs the encoder that ChooseCharset creates, and AddPair and AddFiles look at
 * body_ to decide where data goes. Failures inside travel as exceptions and leave Prepare and
 * Build as status codes.
 */
#include "forms/submission/form_submission.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <vector>

#include "core/status.h"
#include "core/text/ascii.h"
#include "core/text/byte_string.h"
#include "doctree/document/document_tree.h"
#include "doctree/element/markup_element.h"
#include "doctree/names/attr_keys.h"
#include "doctree/names/element_types.h"
#include "doctree/names/wml_names.h"
#include "doctree/namespaces/namespace_type.h"
#include "doctree/services/form_field_object.h"
#include "doctree/values/attr_keywords.h"
#include "doctree/wml/wml_context.h"
#include "encodings/converters/charset_encoder.h"
#include "encodings/names/charset_names.h"
#include "forms/fields/widget_field.h"
#include "forms/keygen/key_generation_port.h"
#include "url/loading/loading_information.h"
#include "url/names/url_name.h"
#include "url/names/url_type.h"
#include "url/records/url_manager.h"
#include "url/records/url_record.h"
#include "url/upload/form_data_parts.h"
#include "url/upload/upload_multipart.h"
#include "url/upload/upload_url_element.h"

namespace velka {

namespace {

// The subject of a form sent by mail.
constexpr char kMailSubject[] = "Form posted from Velka";
constexpr char kUrlEncoded[] = "application/x-www-form-urlencoded";
constexpr char kMultipart[] = "multipart/form-data";
// The longest name, value and URL text of a GO after substitution.
constexpr int kLongestTaskText = 1024;
// The largest key-size index read from a KEYGEN's value.
constexpr int kLargestKeySizeIndex = 1 << 20;
// The longest charset name read from ACCEPT-CHARSET.
constexpr std::size_t kLongestCharsetName = 63;

// Folds only a to z, whatever the locale, so bytes above 0x7F compare as they are.
char Upper(char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c;
}

bool EqualsFolded(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (Upper(a[i]) != Upper(b[i])) return false;
    return true;
}

bool StartsFolded(std::u16string_view text, std::string_view prefix) {
    if (text.size() < prefix.size()) return false;
    for (std::size_t i = 0; i < prefix.size(); ++i) {
        const char16_t c = text[i];
        // The range test has to come before the cast: U+016D cut to a byte would be 0x6D and pass
        // for the "m" of "mailto:".
        if (c > 0x7F || Upper(static_cast<char>(c)) != Upper(prefix[i])) return false;
    }
    return true;
}

// Keeps the low byte of each unit, so it suits text expected to be ASCII, such as charset names
// and methods. A null pointer gives an empty string.
std::string Narrow(const char16_t* text) {
    std::string out;
    for (; text && *text; ++text) out += static_cast<char>(*text);
    return out;
}

// The canonical name of a charset the system knows, else null. The name
// is looked up in a copy: an unknown name comes back as given, and a name
// that is itself the canonical one must not look unknown.
const char* KnownCharset(const char* name) {
    const std::string copy(name);
    const char* canonical = CanonicalCharsetName(copy.c_str());
    return canonical == copy.c_str() ? nullptr : canonical;
}

bool IsSeparator(char c) {
    return c == ',' || c == ' ';
}

std::u16string AttrText(const MarkupElement* element, int key) {
    const char16_t* text = element->GetAttrText(key, kNsHtml, false, nullptr);
    return text ? std::u16string(text) : std::u16string();
}

// Needed where a missing attribute counts differently from an empty one, since AttrText returns an
// empty string for both.
bool HasText(const MarkupElement* element, int key) {
    return element->GetAttrText(key, kNsHtml, false, nullptr) != nullptr;
}

// The element's text as a text area starts with it.
std::u16string ElementText(const MarkupElement* element) {
    // One place more than the text, for the terminator; the count that GetText returns then sets
    // the real length.
    std::u16string text(static_cast<std::size_t>(std::max(element->TextLength(), 0)) + 1, u'\0');
    text.resize(static_cast<std::size_t>(element->GetText(text.data(), static_cast<int>(text.size()))));
    // The three tests run in the order LF, CR, LF, so a leading CR LF goes as a whole, and so does
    // a lone CR or LF.
    if (!text.empty() && text.front() == u'\n') text.erase(0, 1);
    if (!text.empty() && text.front() == u'\r') text.erase(0, 1);
    if (!text.empty() && text.front() == u'\n') text.erase(0, 1);
    return text;
}

// An option's value: VALUE, else its text with white space folded.
std::u16string OptionValue(const MarkupElement* option) {
    if (HasText(option, kAttrValue)) return AttrText(option, kAttrValue);
    std::u16string text(static_cast<std::size_t>(std::max(option->TextLength(), 0)) + 1, u'\0');
    text.resize(static_cast<std::size_t>(option->GetText(text.data(), static_cast<int>(text.size()))));
    std::u16string folded;
    // A space is written only just before the next visible character, and not while the result is
    // empty. Leading and trailing white space therefore vanishes and runs inside shrink to one: "
    // New \n York " becomes "New York".
    bool space = true;
    for (char16_t c : text) {
        if (IsMarkupSpace(c)) {
            space = true;
            continue;
        }
        if (space && !folded.empty()) folded += u' ';
        folded += c;
        space = false;
    }
    return folded;
}

// Whether an upload part reads a file whose content is there to send.
bool ReadsLoadedFile(ListLink* part) {
    // A part that is no file, has an empty URL or has no record counts as not loaded.
    auto* file = dynamic_cast<UploadUrlElement*>(part);
    const UrlRecord* record = file && !file->Url().IsEmpty() ? file->Url().Record() : nullptr;
    return record && record->GetLoadStatus() == kUrlLoaded;
}

// The OPTIONs of a SELECT in index order (inside OPTGROUPs too).
std::vector<MarkupElement*> OptionsOf(const MarkupElement* select) {
    std::vector<MarkupElement*> options;
    for (MarkupElement* child = select->FirstChildElement(); child; child = child->NextSiblingElement()) {
        if (child->IsHtmlType(kTagOption)) options.push_back(child);
        if (!child->IsHtmlType(kTagOptgroup)) continue;
        for (MarkupElement* option = child->FirstChildElement(); option;
             option = option->NextSiblingElement())
            if (option->IsHtmlType(kTagOption)) options.push_back(option);
    }
    return options;
}

// The selected options' indices of a SELECT that shows no list: the
// remembered value, else the options marked SELECTED (the first one only
// without MULTIPLE; the first option when none is marked and no rows show).
std::u16string MarkupSelection(const MarkupElement* select) {
    // An empty remembered value is returned too, so a selection that was cleared does not fall
    // back to the SELECTED marks.
    if (const char16_t* remembered = select->GetAttrText(kAttrFormValue, kNsHtml, false, nullptr))
        return remembered;
    std::u16string indices;
    const std::vector<MarkupElement*> options = OptionsOf(select);
    const bool multiple = select->IsMultipleSelect() != 0;
    // With MULTIPLE, marks on the second and fourth options give "1,3"; without it the loop stops
    // at the first mark and gives "1".
    for (std::size_t i = 0; i < options.size(); ++i) {
        if (!options[i]->HasAttr(kAttrSelected, kNsHtml)) continue;
        if (!indices.empty()) indices += u',';
        for (char c : std::to_string(i)) indices += static_cast<char16_t>(c);
        if (!multiple) break;
    }
    // A missing SIZE reads as 0 and so counts as a single row, where the first option is taken
    // when none is marked.
    const int rows = static_cast<int>(select->GetAttr(kAttrSize, kValueNumber, 0, kNsHtml));
    if (indices.empty() && !options.empty() && !multiple && rows <= 1) indices = u"0";
    return indices;
}

}  // namespace

void WipeString(std::string& text) {
    // Overwritten before clearing, because clear only resets the length and leaves the characters
    // in the buffer.
    if (!text.empty()) std::memset(text.data(), 0, text.size());
    text.clear();
}

// Works on bytes already in the submit charset, so a character can give several escapes: "a b&é"
// in UTF-8 becomes "a+b%26%C3%A9".
void AppendUrlEncoded(std::string& out, std::string_view bytes) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    for (char c : bytes) {
        // Without the unsigned type, a byte above 0x7F could be negative and index outside kHex.
        const auto byte = static_cast<unsigned char>(c);
        if (byte == ' ') {
            out += '+';
        } else if ((byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z') ||
                   (byte >= '0' && byte <= '9') || byte == '-' || byte == '.' || byte == '_') {
            out += c;
        } else {
            out += '%';
            out += kHex[byte >> 4];
            out += kHex[byte & 15];
        }
    }
}

// Joins words with "+" and leaves other bytes unescaped: " red  fox " gives "red+fox". Runs of
// white space yield one "+", so a single pop is enough to remove what trailing white space added.
std::string IsindexQuery(std::string_view text) {
    std::string query;
    bool space = true;
    for (char c : text) {
        const bool white = c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f';
        if (white) {
            if (!space) query += '+';
            space = true;
            continue;
        }
        query += c;
        space = false;
    }
    if (!query.empty() && query.back() == '+') query.pop_back();
    return query;
}

// Takes the first name of the list, unless UTF-8 stands anywhere in it: "iso-8859-2, utf-8" gives
// UTF-8. Only that one choice is looked up; if it is unknown, later names are not tried and the
// document's charset is used.
std::string ChooseSubmitCharset(const char16_t* accept_charset, const char* document_charset,
                                const char* server_charset) {
    std::string choice;
    const std::string accept = Narrow(accept_charset);
    if (!accept.empty()) {
        // A list that begins with a separator is not split: its whole text is looked up as one
        // name.
        if (IsSeparator(accept[0])) {
            choice = accept;
        } else {
            std::size_t at = 0;
            std::string first;
            while (at < accept.size()) {
                while (at < accept.size() && IsSeparator(accept[at])) ++at;
                std::size_t end = at;
                while (end < accept.size() && !IsSeparator(accept[end])) ++end;
                if (end == at) break;
                const std::string token = accept.substr(at, end - at);
                if (first.empty()) first = token;
                if (EqualsFolded(token, "UTF-8")) {
                    first = "UTF-8";
                    break;
                }
                at = end;
            }
            choice = first;
        }
    }
    if (!choice.empty()) {
        if (choice.size() > kLongestCharsetName) choice.resize(kLongestCharsetName);
        if (const char* known = KnownCharset(choice.c_str())) return known;
    }
    return DocumentSubmitCharset(document_charset, server_charset);
}

std::string DocumentSubmitCharset(const char* document_charset, const char* server_charset) {
    // The server's charset replaces only the two Western names, which include the default for a
    // document without a charset. A document in iso-8859-2 keeps its own, while one in iso-8859-1
    // served as UTF-8 is submitted as UTF-8. The comparison is case-sensitive.
    std::string document = document_charset && *document_charset ? document_charset : "iso-8859-1";
    if ((document == "windows-1252" || document == "iso-8859-1") && server_charset && *server_charset)
        if (const char* server = KnownCharset(server_charset)) document = server;
    const char* canonical = KnownCharset(document.c_str());
    // A name the system does not know is passed on unchanged, so the result is never empty.
    return canonical ? canonical : document;
}

FormSubmission::FormSubmission(MarkupElement* form, MarkupElement* submitter, int click_x, int click_y)
    : form_(form), submitter_(submitter), click_x_(click_x), click_y_(click_y) {}

// The context is what marks the form as a GO from here on: the other methods test wml_, not the
// element's type.
FormSubmission::FormSubmission(MarkupElement* go, WmlContext* context)
    : form_(go), wml_(context), submitter_(nullptr), click_x_(0), click_y_(0) {}

FormSubmission::~FormSubmission() {
    // Holds what the user entered in the fields, so it is overwritten and not just released.
    WipeString(data_);
}

// Usable only after ChooseCharset, because the encoder is dereferenced without a test. A null
// Text() is replaced, as a std::string must not be built from a null pointer.
std::string FormSubmission::Encode(const std::u16string& text) {
    ByteString bytes;
    (void)bytes.SetEncodedWith(*encoder_, text.c_str());
    return std::string(bytes.Text() ? bytes.Text() : "", static_cast<std::size_t>(bytes.Length()));
}

// The HTML key is tried first; only a GO goes on to look the attribute up by name.
std::u16string FormSubmission::FormAttr(int key, const char16_t* name) const {
    if (const char16_t* text = form_->GetAttrText(key, kNsHtml, false, nullptr)) return text;
    const char16_t* text = wml_ ? form_->GetAttrByName(name, -2, false, nullptr) : nullptr;
    return text ? std::u16string(text) : std::u16string();
}

// For a GO only, since wml_ is used without a test. A negative length from the substitution gives
// empty text, and no more than 1023 characters come back.
std::u16string FormSubmission::Substituted(const std::u16string& text, bool escape) const {
    char16_t buffer[kLongestTaskText];
    const int length = wml_->SubstituteVariables(text.c_str(), static_cast<int>(text.size()), buffer,
                                                 kLongestTaskText, escape);
    return std::u16string(buffer, static_cast<std::size_t>(std::clamp(length, 0, kLongestTaskText - 1)));
}

std::u16string FormSubmission::ActionText() const {
    if (!wml_) return AttrText(form_, kAttrAction);
    // The escape flag is on for the URL text, which is not encoded again, and off for the names
    // and values of POSTFIELDs, which AddPair encodes.
    return Substituted(FormAttr(kAttrHref, u"href"), true);
}

void FormSubmission::ChooseCharset(DocumentTree* tree, const UrlHandle& document_url) {
    const char* server = document_url.Record() ? document_url.Record()->GetCharset() : nullptr;
    // Other elements, such as an ISINDEX, have no say in the charset and get the document's.
    const std::u16string accept =
        form_->IsHtmlType(kTagForm) || wml_ ? FormAttr(kAttrAcceptCharset, u"accept-charset") : std::u16string();
    const char* document = tree ? tree->Charset() : nullptr;
    charset_ = ChooseSubmitCharset(accept.c_str(), document, server);
    encoder_.reset(CharsetEncoder::Create(charset_.c_str()));
    if (!encoder_) ThrowStatus(kStatusOutOfMemory);
    // The encoder may name its charset differently from the request; the name it reports is the
    // one sent along.
    if (const char* own = encoder_->TargetCharset()) charset_ = own;
    // Compared with what the document alone would have led to. Only when the two differ is the
    // charset spelled out in the request, for example for a UTF-8 page whose form accepts just
    // iso-8859-2.
    differs_ = !EqualsFolded(charset_, DocumentSubmitCharset(document, server));
}

// Fills both forms of the data: the body gets the raw bytes as a part, data_ the encoded text. The
// pairs q, "a b" and n, "1" leave "q=a+b&n=1" in data_.
void FormSubmission::AddPair(std::string_view name, std::string_view value) {
    if (body_) AddFormTextPart(*body_, std::string(name).c_str(), std::string(value).c_str());
    if (!data_.empty()) data_ += '&';
    AppendUrlEncoded(data_, name);
    data_ += '=';
    AppendUrlEncoded(data_, value);
}

// Reads a list of indices such as "0,2" and adds one pair for each, all under the same name, so a
// SELECT without a selection adds nothing.
void FormSubmission::AddSelect(MarkupElement* select, const std::string& name,
                               const std::u16string& indices) {
    const std::vector<MarkupElement*> options = OptionsOf(select);
    std::size_t at = 0;
    while (at < indices.size()) {
        std::size_t end = indices.find(u',', at);
        if (end == std::u16string::npos) end = indices.size();
        long index = 0;
        bool number = end > at;
        for (std::size_t i = at; i < end && number; ++i) {
            if (indices[i] < u'0' || indices[i] > u'9') number = false;
            index = std::min(index * 10 + (indices[i] - u'0'), 1L << 30);
        }
        at = end + 1;
        // An empty or non-numeric piece ends the list, while pairs added before it stay: "0,,2"
        // submits only option 0.
        if (!number) break;
        // An index past the last option still sends the name, with an empty value.
        if (static_cast<std::size_t>(index) >= options.size()) {
            AddPair(name, "");
            continue;
        }
        const MarkupElement* option = options[static_cast<std::size_t>(index)];
        if (option->HasAttr(kAttrDisabled, kNsHtml)) continue;
        AddPair(name, Encode(OptionValue(option)));
    }
}

void FormSubmission::AddKeyRequest(MarkupElement* keygen, const std::string& name,
                                   const std::u16string& value) {
    // The value is the index of the chosen key size; the secure layer
    // numbers its sizes from 1.
    if (!GlobalKeyGeneration || value.empty()) return;
    int index = 0;
    for (char16_t c : value) {
        if (c < u'0' || c > u'9') break;
        // The cap keeps a long run of digits from overflowing: at most 2^20 is multiplied by 10 in
        // the next round.
        index = std::min(index * 10 + (c - u'0'), kLargestKeySizeIndex);
    }
    // A value of "2" asks for size number 3. A size of 0 or less means there is no such key, and
    // the field is left out.
    const int bits = GlobalKeyGeneration->KeySizeFromIndex(index + 1);
    if (bits <= 0) return;
    const KeyRequestFormat format =
        EqualsFolded(Narrow(keygen->GetAttrText(kAttrType, kNsHtml, false, nullptr)), "PKCS10")
            ? KeyRequestFormat::kPkcs10
            : KeyRequestFormat::kSignedPublicKeyAndChallenge;
    const char16_t* challenge_text = keygen->GetAttrText(kAttrChallenge, kNsHtml, false, nullptr);
    const std::string challenge = Narrow(challenge_text);
    const std::u16string site = AttrText(form_, kAttrAction);
    FieldCore* core = FieldCoreOf(keygen->GetFormFieldObject());
    std::string request(kKeyRequestRoom, '\0');
    const int made = GlobalKeyGeneration->GenerateKeyRequest(
        format, challenge_text ? challenge.c_str() : nullptr, bits, request.data(), request.size(),
        site.c_str(), core ? core->Window() : nullptr);
    // The request was written into a zero-filled buffer, so its length is found at the first zero.
    // A failure shrinks it to nothing, and no pair is added.
    request.resize(made ? std::strlen(request.c_str()) : 0);
    if (!request.empty()) AddPair(name, request);
}

void FormSubmission::AddFiles(const std::string& name, const std::u16string& files,
                              const std::string& value) {
    // Without a multipart body only the chooser's text is sent, as an ordinary value.
    if (!body_) {
        AddPair(name, value);
        return;
    }
    // The chooser's text lists the files separated by "," or ";"; a name
    // may be quoted.
    std::vector<std::u16string> names;
    std::u16string current;
    bool quoted = false;
    // Quotes are dropped, but shield the separators between them: "a,b.txt"; c.txt gives the two
    // names a,b.txt and c.txt.
    for (char16_t c : files) {
        if (c == u'"') {
            quoted = !quoted;
            continue;
        }
        if (!quoted && (c == u',' || c == u';')) {
            names.push_back(current);
            current.clear();
            continue;
        }
        current += c;
    }
    names.push_back(current);
    std::vector<std::u16string> chosen;
    for (std::u16string& file : names) {
        const std::size_t first = file.find_first_not_of(u" \t");
        const std::size_t last = file.find_last_not_of(u" \t");
        // Blank entries are skipped here, so an empty chooser text leads to a part with a file
        // count of 0.
        if (first != std::u16string::npos) chosen.push_back(file.substr(first, last - first + 1));
    }
    std::vector<const char16_t*> pointers;
    // The pointers refer to the strings in chosen, which must not be changed until the part has
    // been added.
    for (const std::u16string& file : chosen) pointers.push_back(file.c_str());
    pointers.push_back(nullptr);
    AddFormFilePart(*body_, name.c_str(), pointers.data(), static_cast<int>(chosen.size()), charset_.c_str());
    // Only the first unreadable file is remembered, and Build refuses the submission because of
    // it.
    if (!unreadable_file_.empty()) return;
    // The part just added holds the files in the order chosen, itself or
    // nested in a multipart/mixed.
    ListLink* last = body_->FirstPart();
    while (last && last->Next()) last = last->Next();
    std::vector<ListLink*> parts;
    if (auto* mixed = dynamic_cast<UploadMultipart*>(last)) {
        for (ListLink* file = mixed->FirstPart(); file; file = file->Next()) parts.push_back(file);
    } else if (last) {
        parts.push_back(last);
    }
    // Parts and names are matched by position, which is what lets the failing part be reported by
    // its name.
    for (std::size_t i = 0; i < chosen.size() && i < parts.size(); ++i) {
        if (!ReadsLoadedFile(parts[i])) {
            unreadable_file_ = chosen[i];
            return;
        }
    }
}

// Decides whether a control takes part and with what value. Live state comes first, then the value
// remembered in the markup tree, then the attributes or text of the element itself.
void FormSubmission::AddControl(MarkupElement* control) {
    if (control->HasAttr(kAttrDisabled, kNsHtml) || control->PseudoElementKind() == 3) return;
    const bool input = control->IsHtmlType(kTagInput) || control->IsHtmlType(kTagButton);
    const int type = input ? control->GetInputType() : 0;
    const std::string name = Encode(AttrText(control, kAttrName));
    if (input) {
        if ((type == kInputCheckbox || type == kInputRadio) && name.empty()) return;
        // Of all submit and image buttons, only the one that was activated is sent.
        if ((type == kInputSubmit || type == kInputImage) && control != submitter_) return;
        if (type == kInputReset || type == kInputButton) return;
    }
    // A BUTTON and a hidden input are read from their markup alone.
    FormFieldObject* object =
        control->IsHtmlType(kTagButton) || type == kInputHidden ? nullptr : control->GetFormFieldObject();
    if (type == kInputImage) {
        // The click point goes last, after every other control.
        return;
    }
    if (name.empty()) return;
    const char16_t* remembered = control->GetAttrText(kAttrFormValue, kNsHtml, false, nullptr);
    if (input && (type == kInputCheckbox || type == kInputRadio)) {
        bool checked = false;
        if (object)
            checked = object->IsChecked();
        else if (remembered)
            checked = *remembered && std::u16string_view(remembered) != u"false";
        else
            checked = control->HasAttr(kAttrChecked, kNsHtml) != 0;
        if (!checked) return;
        // The form data of a checked box without VALUE is "on", as in box=on.
        AddPair(name,
                HasText(control, kAttrValue) ? Encode(AttrText(control, kAttrValue)) : std::string("on"));
        return;
    }
    if (control->IsHtmlType(kTagSelect)) {
        AddSelect(control, name, object ? FormObjectValue(object, true) : MarkupSelection(control));
        return;
    }
    if (control->IsHtmlType(kTagKeygen)) {
        AddKeyRequest(control, name,
                      object ? FormObjectValue(object, true) : std::u16string(remembered ? remembered : u""));
        return;
    }
    std::u16string value;
    if (object)
        value = FormObjectValue(object, true);
    else if (remembered)
        value = remembered;
    else if (control->IsHtmlType(kTagTextarea))
        value = ElementText(control);
    else if (type != kInputFile)
        value = AttrText(control, kAttrValue);
    if (input && type == kInputFile) {
        AddFiles(name, value, Encode(value));
        return;
    }
    AddPair(name, Encode(value));
}

// Only the first control is read, and its text becomes the whole query, without a name. The submit
// charset plays no part: each character is cut to its low byte.
void FormSubmission::CollectIsindex() {
    MarkupElement* field = form_->NextFormControl(form_->GetFormNumber(), false, false);
    if (!field) return;
    std::u16string value;
    if (FormFieldObject* object = field->GetFormFieldObject())
        value = FormObjectValue(object, true);
    else if (const char16_t* remembered = field->GetAttrText(kAttrFormValue, kNsHtml, false, nullptr))
        value = remembered;
    if (value.size() > static_cast<std::size_t>(MarkupElement::kMaxTextLength))
        value.resize(MarkupElement::kMaxTextLength);
    std::string bytes;
    for (char16_t c : value) bytes += static_cast<char>(c & 0xFF);
    data_ = IsindexQuery(bytes);
    // The working copy holds the typed text as well, so it is wiped once data_ has been made.
    WipeString(bytes);
}

void FormSubmission::CollectPostfields() {
    // Every POSTFIELD of the GO with a name gives a pair; one without VALUE
    // the empty value.
    const TreeNode* end = form_->NextSkipChildren();
    for (TreeNode* node = form_->FirstChild(); node && node != end; node = node->Next()) {
        auto* field = static_cast<MarkupElement*>(node);
        if (field->Type() != kWmlPostfield || field->GetNamespaceType() != kNamespaceWml) continue;
        const char16_t* name = field->GetWmlName();
        if (!name) continue;
        const char16_t* value = field->GetWmlValue();
        const std::string name_bytes = Encode(Substituted(name, false));
        // Tested after substitution, because a name made up only of variables can turn out empty
        // and then gives no pair.
        if (!name_bytes.empty()) AddPair(name_bytes, Encode(Substituted(value ? value : u"", false)));
    }
}

void FormSubmission::Collect() {
    if (wml_) {
        CollectPostfields();
        return;
    }
    if (form_->IsHtmlType(kTagIsindex)) {
        CollectIsindex();
        return;
    }
    const int form_number = form_->GetFormNumber();
    MarkupElement* image = nullptr;
    for (MarkupElement* control = form_->NextFormControl(form_number, false, false); control;
         control = control->NextFormControl(form_number, false, false)) {
        // The image is noted while walking and handled after the loop, since AddControl skips it.
        if (control == submitter_ && control->IsHtmlType(kTagInput) && control->GetInputType() == kInputImage)
            image = control;
        AddControl(control);
    }
    if (!image || image->HasAttr(kAttrDisabled, kNsHtml)) return;
    const std::string name = Encode(AttrText(image, kAttrName));
    // An image named map clicked at 12, 34 adds map.x=12 and map.y=34; without a name the pairs
    // are just x and y.
    const std::string prefix = name.empty() ? std::string() : name + ".";
    AddPair(prefix + "x", std::to_string(click_x_));
    AddPair(prefix + "y", std::to_string(click_y_));
}

// Does everything short of building a URL. The charset comes first because Collect encodes with
// it, and the body has to exist before Collect so that the parts can be added to it.
int FormSubmission::Prepare(DocumentTree* tree, const UrlHandle& document_url) {
    if (!form_) return kStatusOk;
    try {
        ChooseCharset(tree, document_url);
        if (wml_)
            post_ = EqualsFolded(Narrow(FormAttr(kAttrMethod, u"method").c_str()), "post");
        else
            post_ = form_->IsHtmlType(kTagForm) && form_->GetAttr(kAttrMethod, kValueNumber, 0, kNsHtml) == 1;
        const std::string enctype = Narrow(FormAttr(kAttrEnctype, u"enctype").c_str());
        // Multipart applies to POST only; a GET with that ENCTYPE still sends its pairs in the
        // query.
        if (post_ && EqualsFolded(enctype, kMultipart)) {
            body_ = std::make_unique<UploadMultipart>();
            if (body_->Init(kMultipart) < 0) ThrowStatus(kStatusOutOfMemory);
            if (differs_ && body_->SetCharset(charset_.c_str()) < 0) ThrowStatus(kStatusOutOfMemory);
        }
        Collect();
        return kStatusOk;
    } catch (const std::bad_alloc&) {
        return kStatusOutOfMemory;
    } catch (int status) {
        return status;
    }
}

int FormSubmission::Build(DocumentTree* tree, const UrlHandle& base, const UrlHandle& document_url,
                          UrlHandle& out) {
    // Emptied first, so that the early returns leave no URL from before. A caller has to check for
    // an empty handle, as kStatusOk is also returned when there was nothing to submit.
    out = UrlHandle();
    if (!form_ || !GlobalUrlManager || !(wml_ || form_->IsHtmlType(kTagForm) || form_->IsHtmlType(kTagIsindex)))
        return kStatusOk;
    VELKA_RETURN_IF_FAILED(Prepare(tree, document_url));
    // A file that cannot be sent stops the submission rather than going
    // out empty.
    if (!unreadable_file_.empty()) return kStatusCannotRead;
    try {
        // The URL text: the action (the base URL without one) with the
        // fragment taken off; a GET's query replaces the action's own.
        std::u16string text = ActionText();
        if (text.empty() && base.Record()) {
            if (const char16_t* name = base.Record()->GetUniName(false, kUrlNameRaw)) text = name;
        }
        const bool mailto = StartsFolded(text, "mailto:");
        const bool script = StartsFolded(text, "javascript:");
        std::u16string fragment;
        // A "#" in a script is part of its code, so only other URLs are split at it.
        if (!script) {
            if (const std::size_t hash = text.find(u'#'); hash != std::u16string::npos) {
                fragment = text.substr(hash + 1);
                text.resize(hash);
            }
        }
        // Searched after the fragment is gone, so a "?" inside the fragment is not taken for a
        // query.
        const std::size_t question = text.find(u'?');
        // With the data q=a, the action find?old=1 becomes find?q=a for a form and find?old=1&q=a
        // for a GO. A GO without fields leaves its HREF alone, while a form without data still
        // ends in "?".
        if (!post_ && !mailto && !script && !(wml_ && data_.empty())) {
            // A GO keeps the query of its HREF and adds its fields to it.
            if (question == std::u16string::npos)
                text += u'?';
            else if (wml_)
                text += u'&';
            else
                text.resize(question + 1);
            // Going through unsigned char keeps a byte above 0x7F from being sign-extended to a
            // character like 0xFFE9.
            for (char c : data_) text += static_cast<char16_t>(static_cast<unsigned char>(c));
        } else if (post_ && wml_ && data_.empty() && question != std::u16string::npos) {
            // A GO that posts no field posts the query of its HREF.
            for (char16_t c : text.substr(question + 1)) data_ += static_cast<char>(c);
            text.resize(question);
        }
        GlobalUrlManager->LocateUrl(base.IsEmpty() ? nullptr : &base, text.c_str(),
                                    fragment.empty() ? nullptr : fragment.c_str(), post_, out);
        // A GET is finished here, as its data is already in the URL text.
        if (out.IsEmpty() || !post_) return kStatusOk;
        UrlRecord* record = out.Record();
        const int type = record->Name().GetType();
        // Data is attached only for the types handled below; for others the URL is returned
        // without it.
        if (type == kUrlTypeHttp || type == kUrlTypeHttps || type == kUrlTypeNokia) {
            record->SetHttpMethod(LoadingInformation::kPost);
            if (body_) {
                VELKA_RETURN_IF_FAILED(body_->PrepareUpload(UploadMode::kHttp));
                // The body is released to the record only after it was prepared; if that fails,
                // this object still owns it. Afterwards body_ is null.
                record->SetHttpUpload(body_.release(), true);
            } else {
                VELKA_RETURN_IF_FAILED(record->SetHttpData(data_.c_str(), true, false));
                const std::string content_type =
                    differs_ ? std::string(kUrlEncoded) + "; charset=" + charset_ : std::string(kUrlEncoded);
                VELKA_RETURN_IF_FAILED(record->SetRequestContentType(content_type.c_str()));
            }
        } else if (type == kUrlTypeMailto) {
            // Skips the 7 characters of "mailto:". The limit matters for shorter text, where
            // substr would throw for a start past the end.
            const std::string recipient = Narrow(text.c_str()).substr(std::min<std::size_t>(text.size(), 7));
            VELKA_RETURN_IF_FAILED(record->SetMailtoTo(recipient.c_str()));
            VELKA_RETURN_IF_FAILED(record->SetMailtoSubject(kMailSubject));
            if (body_) {
                // Mail takes the same parts as HTTP but prepared for seven-bit transport.
                VELKA_RETURN_IF_FAILED(body_->PrepareUpload(UploadMode::kSevenBitMail));
                record->SetMailtoUpload(body_.release());
            } else {
                VELKA_RETURN_IF_FAILED(record->SetMailtoBody(data_.c_str()));
            }
        }
        return kStatusOk;
    } catch (const std::bad_alloc&) {
        // A URL may already have been located when the exception came, so it is dropped rather
        // than returned without its data.
        out = UrlHandle();
        return kStatusOutOfMemory;
    } catch (int status) {
        out = UrlHandle();
        return status;
    }
}

}  // namespace velka
