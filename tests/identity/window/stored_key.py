#!/usr/bin/python3
"""Prints where the device key record is: "keyring", "file", "both" or "none".

    stored_key.py CONFIG_FOLDER

Asks the session's Secret Service for the entry (service tovk.veltrano.quorvel, account kdev)
without unlocking anything, and looks for kdev.json in the configuration folder.
"""
import os
import sys

import gi

gi.require_version("Secret", "1")
from gi.repository import Secret  # noqa: E402

schema = Secret.Schema.new("tovk.veltrano.quorvel.Credential", Secret.SchemaFlags.NONE,
                           {"service": Secret.SchemaAttributeType.STRING,
                            "account": Secret.SchemaAttributeType.STRING})
service = Secret.Service.get_sync(Secret.ServiceFlags.NONE, None)
items = service.search_sync(schema, {"service": "tovk.veltrano.quorvel", "account": "kdev"},
                            Secret.SearchFlags.ALL, None)
in_keyring = len(items) > 0
in_file = os.path.exists(os.path.join(sys.argv[1], "kdev.json"))
print({(True, True): "both", (True, False): "keyring", (False, True): "file", (False, False): "none"}[(in_keyring, in_file)])
