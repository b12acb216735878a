"""A received message as a reader sees it, for the tests' SMTP servers."""

import base64
import email
import email.policy


def decode(raw):
    """The message as a reader sees it, decoded by Python's own parser."""
    msg = email.message_from_bytes(raw, policy=email.policy.default)
    out = {"from": str(msg["From"] or ""), "to": str(msg["To"] or ""), "cc": str(msg["Cc"] or ""),
           "subject": str(msg["Subject"] or ""), "text": "", "charset": "", "attachments": []}
    body = msg.get_body(preferencelist=("plain",))
    if body is not None:
        out["text"] = body.get_content()
        out["charset"] = body.get_content_charset() or ""
    for part in msg.iter_attachments():
        out["attachments"].append({"name": part.get_filename() or "", "type": part.get_content_type(),
                                   "data": base64.b64encode(part.get_payload(decode=True) or b"").decode()})
    return out
