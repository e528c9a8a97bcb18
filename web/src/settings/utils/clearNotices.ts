// Texts of the notices after clearing a project's logs.

const logs = (n: number) => (n === 1 ? `${n} log` : `${n} logs`);

export function clearedAllNotice(count: number): string {
  return `Cleared ${logs(count)}.`;
}

export function clearedBucketNotice(count: number, bucketName: string): string {
  return `Cleared ${logs(count)} from "${bucketName}".`;
}
