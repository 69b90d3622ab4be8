#pragma once
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/platform/HttpClient.h"
#include "runtime/Callback.h"

/// A web form: named text fields, and binary ones sent as file parts, in the order added.
struct WebForm {
  std::vector<engine::HttpFormField> fields;
  /// Adds a text field.
  void AddField(const std::string& name, const std::string& value) { fields.push_back({name, value, {}, {}}); }
  /// Adds binary data as a file part (the form then goes as multipart/form-data).
  void AddBinaryData(const std::string& name, const std::string& bytes, const std::string& file_name = "file.dat",
                     const std::string& content_type = "application/octet-stream") {
    fields.push_back({name, bytes, file_name, content_type});
  }
};

/// Sends simple HTTP requests without blocking a frame: a GET of an address or a POST of a web form,
/// answered on the main thread through exactly one of two callbacks carrying a text (the body, or the
/// error's description). A request whose object goes inactive or is destroyed first calls neither.
class NetworkSystem : public engine::Component {
 public:
  static NetworkSystem* instance;
  using TextCallback = Callback<void(std::string)>;

  /// How long connecting, and each wait for the server, may take before the request fails, seconds.
  float timeout_seconds = 10;

  /// Starts GetRoutine on this component.
  void Get(const std::string& url, TextCallback on_success, TextCallback on_failed);
  /// Sends a GET to url, waits across frames, then calls on_success with the body or on_failed
  /// with the error. A callback unset when it is due raises after the request completed.
  engine::Routine GetRoutine(std::string url, TextCallback on_success, TextCallback on_failed);
  /// Starts PostFormRoutine on this component.
  void PostForm(const std::string& url, const WebForm& form, TextCallback on_success, TextCallback on_failed);
  /// Logs "post_form : " + url, POSTs the form, then calls back as GetRoutine does.
  engine::Routine PostFormRoutine(std::string url, WebForm form, TextCallback on_success, TextCallback on_failed);

 protected:
  engine::ParentFieldsReflected ReflectFields(engine::FieldVisitor& v) override;
  void Awake() override;
  void OnDestroy() override;

 private:
  engine::Routine Send(engine::HttpRequest request, TextCallback on_success, TextCallback on_failed);
};
