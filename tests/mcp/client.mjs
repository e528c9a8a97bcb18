// Drives POST /mcp with the official MCP TypeScript SDK client, as an AI assistant would.
// Usage: node client.mjs <base url>; the store must hold the records that tests/mcp_sdk.sh posted.
import assert from "node:assert/strict";
import { Client } from "@modelcontextprotocol/sdk/client/index.js";
import { StreamableHTTPClientTransport } from "@modelcontextprotocol/sdk/client/streamableHttp.js";

const base = process.argv[2];
const client = new Client({ name: "brevane-sdk-test", version: "1.0.0" });
const transport = new StreamableHTTPClientTransport(new URL("/mcp", base));
const transportErrors = [];
transport.onerror = (error) => transportErrors.push(error);
await client.connect(transport);

assert.deepEqual(client.getServerVersion(), { name: "brevane", version: "0.2.0" });
assert.deepEqual(client.getServerCapabilities(), { tools: {} });
assert.equal(transport.protocolVersion, "2025-03-26");
await client.ping();

const { tools } = await client.listTools();
assert.deepEqual(
  tools.map((tool) => tool.name),
  ["list_projects", "list_buckets", "query_logs", "tail_logs"],
);
assert.deepEqual(tools[1].inputSchema.required, ["projectId"]);
assert.equal(tools[2].inputSchema.properties.since.description, "Epoch ms \u2014 only logs after this timestamp");

async function call(name, args) {
  const result = await client.callTool({ name, arguments: args });
  assert.equal(result.content.length, 1, name);
  assert.equal(result.content[0].type, "text", name);
  return { text: result.content[0].text, isError: result.isError === true };
}

async function expectText(name, args, text) {
  const answer = await call(name, args);
  assert.equal(answer.isError, false, `${name}: ${answer.text}`);
  assert.equal(answer.text, text, name);
}

await expectText(
  "list_projects",
  {},
  'Found 2 project(s):\n- shop (name: "shop", workspace: default)\n- blog (name: "blog", workspace: default)\n',
);
await expectText("list_buckets", { projectId: "shop" }, "Found 2 bucket(s) for project 'shop':\n- api\n- web\n");
await expectText("list_buckets", { projectId: "nope" }, "No buckets found for project 'nope'.");

const blog = "[1969-12-31 23:59:59.999] [STRASSE] [blog:posts] é\n  meta: version:\n";
const slow = "[1970-01-01 00:00:00.000] [WARN] [shop:web] slow page\n  tags: action:click\n";
const failed =
  "[2024-05-01 12:30:06.000] [ERROR] [shop:api] payment failed\nretrying\n" +
  '  context: {"amount":9.5,"order":42}\n  tags: action:pay\n  meta: traceId:t-1, userId:u-1\n';
const started = "[2024-05-01 12:30:05.042] [INFO] [shop:api] started\n  meta: env:prod\n";

await expectText("tail_logs", {}, `Found 4 log(s):\n\n${blog}${slow}${failed}${started}`);
await expectText("tail_logs", { limit: 2, level: "warn,error" }, `Found 2 log(s):\n\n${slow}${failed}`);
await expectText("tail_logs", { limit: 1 }, `Found 1 log(s) (more available):\n\n${blog}`);
await expectText("query_logs", { projectId: "shop", level: "error,warn" }, `Found 2 log(s):\n\n${slow}${failed}`);
await expectText("query_logs", { projectId: "shop", tags: { action: ["pay"] } }, `Found 1 log(s):\n\n${failed}`);
await expectText("query_logs", { projectId: "shop", bucket: "api", search: "START" }, `Found 1 log(s):\n\n${started}`);
await expectText(
  "query_logs",
  { projectId: "shop", since: 1, until: 1714566605042, limit: 5 },
  `Found 1 log(s):\n\n${started}`,
);
await expectText("query_logs", { projectId: "shop", limit: 1 }, `Found 1 log(s) (more available):\n\n${slow}`);
await expectText("query_logs", { projectId: "shop", level: "fatal" }, "No logs found.");

assert.deepEqual(await call("query_logs", { level: "error" }), {
  text: "Error: Missing required parameter: projectId",
  isError: true,
});
assert.deepEqual(await call("drop_table", {}), { text: "Error: Unknown tool: drop_table", isError: true });

await client.close();
assert.deepEqual(transportErrors, []);
console.log("MCP SDK client: all checks passed");
