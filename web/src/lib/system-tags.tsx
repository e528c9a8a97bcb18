import SvgIcon, { type SvgIconProps } from '@mui/material/SvgIcon';

// Data the store adds itself: the level of every log as a tag, and the 'All Logs' filter of ingestion.
export const systemTagKeys: readonly string[] = ['log_level'];

export function isSystemTag(key: string): boolean {
  return systemTagKeys.includes(key);
}

interface FilterIdentity {
  readonly name: string;
  readonly type: string;
  readonly position: number;
}

// Only ingestion gives position 0; filters made in the interface start at 1.
export function isSystemFilter(filter: FilterIdentity): boolean {
  return filter.position === 0 && filter.name === 'All Logs' && filter.type === 'filter';
}

// A skull: cranium and jaw as one outline, eyes, nose and the gaps between teeth cut out (even-odd).
const skullPath =
  'M287 -330A300 300 0 1 1 673 -330L660 -300V-150Q660 -120 630 -120H330Q300 -120 300 -150V-300Z' +
  'M290 -560A80 80 0 1 0 450 -560A80 80 0 1 0 290 -560Z' +
  'M510 -560A80 80 0 1 0 670 -560A80 80 0 1 0 510 -560Z' +
  'M480 -470L430 -390H530Z' +
  'M385 -270H425V-150H385Z' +
  'M460 -270H500V-150H460Z' +
  'M535 -270H575V-150H535Z';

export function FatalLevelIcon(props: SvgIconProps) {
  return (
    <SvgIcon viewBox="0 -960 960 960" {...props}>
      <path fillRule="evenodd" d={skullPath} />
    </SvgIcon>
  );
}
