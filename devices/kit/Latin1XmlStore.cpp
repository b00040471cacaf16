/*
 * Keeps a settings tree in a pugixml document and moves it between memory and a Latin-1 file. Load
 * reads the bytes and passes them to LoadText; both clear doc_ first, so a failure leaves no
 * earlier content behind. Writing works on a copy that gets its declaration, so rendering and
 * saving leave doc_ unchanged. Ensure and Find walk slash-separated names, and Value and SetValue
 * build on them.
 */
#include "Latin1XmlStore.h"

#include "text/Codec.h"

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>

namespace fs = std::filesystem;

namespace {
// Settings files are small; anything beyond this is not one.
constexpr std::uintmax_t kMaxFileBytes = 16u * 1024u * 1024u;

constexpr unsigned kFormat = pugi::format_indent;

struct StringWriter : pugi::xml_writer {
  std::string out;
  void write(const void* data, size_t size) override { out.append(static_cast<const char*>(data), size); }
};

// The version is set only when missing, while the encoding is overwritten each time, so a document
// loaded with another declaration is still labelled ISO-8859-1.
void EnsureDeclaration(pugi::xml_document& doc) {
  pugi::xml_node first = doc.first_child();
  if (first.type() != pugi::node_declaration) first = doc.prepend_child(pugi::node_declaration);
  if (!first.attribute("version")) first.append_attribute("version") = "1.0";
  pugi::xml_attribute enc = first.attribute("encoding");
  if (!enc) enc = first.append_attribute("encoding");
  enc = "ISO-8859-1";
}

std::string Render(const pugi::xml_document& doc, pugi::xml_encoding encoding) {
  StringWriter w;
  doc.save(w, "  ", kFormat, encoding);
  return w.out;
}
}  // namespace

bool TQXLatin1XmlStore::Load(const std::string& path, std::string& error) {
  doc_.reset();
  error.clear();
  std::error_code ec;
  if (!fs::is_regular_file(path, ec)) return false;
  const std::uintmax_t size = fs::file_size(path, ec);
  if (ec || size > kMaxFileBytes) {
    error = "file too large";
    return false;
  }
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = "cannot be read";
    return false;
  }
  std::ostringstream text;
  text << in.rdbuf();
  return LoadText(text.str(), error);
}

bool TQXLatin1XmlStore::LoadText(const std::string& latin1, std::string& error) {
  doc_.reset();
  // pugixml drops declarations and comments by default; the extra flags let them survive a load
  // followed by a save. The fixed encoding makes each byte one character, whatever the declaration
  // says.
  const pugi::xml_parse_result r = doc_.load_buffer(latin1.data(), latin1.size(),
                                                    pugi::parse_default | pugi::parse_declaration | pugi::parse_comments,
                                                    pugi::encoding_latin1);
  if (!r) {
    error = std::string(r.description()) + " @" + std::to_string(r.offset);
    // A failed parse can leave the part read so far in the tree, so it is emptied again.
    doc_.reset();
    return false;
  }
  error.clear();
  return true;
}

std::string TQXLatin1XmlStore::Latin1Text() const {
  pugi::xml_document copy;
  copy.reset(doc_);
  EnsureDeclaration(copy);
  // A character ISO-8859-1 has no byte for is written as a character reference, so that it reads
  // back as typed (names that differ only there stay apart).
  std::string out;
  // Rendering as UTF-8 first keeps the characters beyond Latin-1: U+00E4 becomes the byte E4h,
  // U+20AC becomes "&#8364;".
  for (const uint32_t cp : CodePoints(Render(copy, pugi::encoding_utf8))) {
    if (cp <= 0xFF) out += static_cast<char>(cp);
    else out += "&#" + std::to_string(cp) + ";";
  }
  return out;
}

std::string TQXLatin1XmlStore::Utf8Text() const {
  pugi::xml_document copy;
  copy.reset(doc_);
  EnsureDeclaration(copy);
  return Render(copy, pugi::encoding_utf8);
}

bool TQXLatin1XmlStore::Save(const std::string& path, std::string* error) const {
  auto fail = [error](const std::string& why) {
    if (error) *error = why;
    return false;
  };
  const std::string text = Latin1Text();
  // The temporary file lies beside the target, so the rename stays within one directory.
  const std::string tmp = path + ".tmp";
  {
    std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
    if (!out) return fail(std::generic_category().message(errno));
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
    out.flush();
    if (!out) {
      // errno is saved at once, since closing and removing the file may change it.
      const int why = errno;
      out.close();
      std::error_code ec;
      fs::remove(tmp, ec);
      return fail(std::generic_category().message(why));
    }
  }
  std::error_code ec;
  fs::rename(tmp, path, ec);
  if (ec) {
    // The reason is copied before remove reuses ec.
    const std::string why = ec.message();
    fs::remove(tmp, ec);
    return fail(why);
  }
  return true;
}

// Empty names are skipped: "A//B/" leads to the same element as "A/B", and an empty path gives the
// document itself. Among elements of the same name the first is taken.
pugi::xml_node TQXLatin1XmlStore::Ensure(const std::string& path) {
  pugi::xml_node n = doc_;
  size_t pos = 0;
  while (pos <= path.size()) {
    const size_t slash = path.find('/', pos);
    const std::string name = path.substr(pos, slash == std::string::npos ? std::string::npos : slash - pos);
    if (!name.empty()) {
      pugi::xml_node c = n.child(name.c_str());
      n = c ? c : n.append_child(name.c_str());
    }
    if (slash == std::string::npos) break;
    pos = slash + 1;
  }
  return n;
}

pugi::xml_node TQXLatin1XmlStore::Find(const std::string& path) const {
  pugi::xml_node n = doc_;
  size_t pos = 0;
  while (n && pos <= path.size()) {
    const size_t slash = path.find('/', pos);
    const std::string name = path.substr(pos, slash == std::string::npos ? std::string::npos : slash - pos);
    if (!name.empty()) n = n.child(name.c_str());
    if (slash == std::string::npos) break;
    pos = slash + 1;
  }
  return n;
}

std::string TQXLatin1XmlStore::Value(const std::string& path) const { return Find(path).text().get(); }

void TQXLatin1XmlStore::SetValue(const std::string& path, const std::string& value) {
  Ensure(path).text().set(value.c_str());
}
